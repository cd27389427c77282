#!/usr/bin/env python3
"""Reads the resource of the built Windows program back with windres and
checks the version information that Explorer shows (check_manifest.py checks
the application manifest).

  check_resource.py --windres PATH --program PATH --version X.Y.Z
"""

import argparse
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--windres", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()

    rc = subprocess.run([args.windres, "-i", args.program, "-O", "rc"], check=True,
                        stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
    numbers = ", ".join(args.version.split(".") + ["0"])
    wanted = [
        f"FILEVERSION {numbers}",
        f"PRODUCTVERSION {numbers}",
        f'VALUE "FileVersion", "{args.version}"',
        f'VALUE "ProductVersion", "{args.version}"',
        'VALUE "ProductName", "kovastep"',
        'VALUE "OriginalFilename", "kovastep.exe"',
        'VALUE "FileDescription", "',
    ]
    missing = [w for w in wanted if w not in rc]
    if missing:
        print("missing from the resource of", args.program)
        for w in missing:
            print("  ", w)
        print(rc)
        return 1
    print(f"version {args.version} is in {args.program}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
