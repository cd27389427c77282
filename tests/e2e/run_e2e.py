#!/usr/bin/env python3
"""End-to-end cases for kovastep: each runs the built program in a fresh
folder and compares its console bytes, exit status and files byte for byte.

  run_e2e.py --program PATH --fixtures PATH --work DIR --case NAME
             [--emulator CMD...] [--platform linux|windows] [--stop-at-destination PATH]
             [--hold-open PATH]
  run_e2e.py --list [--platform linux|windows]

--list prints the cases for the platform, one a line, for CTest to take:
the Windows program gets every case, the Linux program all but those of
cases_windows.py.

The folder of a failed case is kept (its path is printed); a passed case's
folder is removed. Exit status 0 passed, 1 failed, 77 skipped. The cases live
in the cases_*.py modules, one an area.
"""

import argparse
import shutil
import sys

import cases_arguments  # noqa: F401  each module adds its cases to CASES
import cases_console  # noqa: F401
import cases_files  # noqa: F401
import cases_maps  # noqa: F401
import cases_windows  # noqa: F401
from harness import CASES, SKIP, CaseFailed, Harness


def list_cases(platform):
    for name, case in sorted(CASES.items()):
        if platform == "windows" or case.__module__ != "cases_windows":
            print(name)
    return 0


def main():
    if "--list" in sys.argv:
        lister = argparse.ArgumentParser()
        lister.add_argument("--list", action="store_true")
        lister.add_argument("--platform", choices=("linux", "windows"), default="linux")
        return list_cases(lister.parse_args().platform)
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--emulator", nargs="+")
    parser.add_argument("--platform", choices=("linux", "windows"), default="linux")
    parser.add_argument("--hold-open", help="Windows program that holds a file open for writing")
    parser.add_argument("--fail-allocation", help="library that fails the N-th allocation of the program")
    parser.add_argument("--stop-at-destination", help="library that stops the program as it creates and first writes the destination")
    args = parser.parse_args()

    h = Harness(args)
    h.prepare()
    try:
        result = CASES[args.case](h)
    except CaseFailed as failure:
        print(f"FAILED {args.case}: {failure}\n  folder kept: {h.dir}")
        return 1
    if result == SKIP:
        shutil.rmtree(h.dir, ignore_errors=True)
        return SKIP
    shutil.rmtree(h.dir, ignore_errors=True)
    print(f"passed {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
