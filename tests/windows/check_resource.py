#!/usr/bin/env python3
"""Reads the resource of the built Windows program back with windres and
checks what Explorer and Windows see: the version information and the
application manifest.

  check_resource.py --windres PATH --program PATH --version X.Y.Z
"""

import argparse
import re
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
    # The manifest is stored as quoted lines; join them back into its text.
    manifest = "".join(re.findall(r'^\s*"(.*)"\s*$', rc.split("RT_MANIFEST", 1)[-1], re.M)).replace('""', '"')
    wanted_in_manifest = [
        'requestedExecutionLevel level="asInvoker"',
        "<longPathAware",
        ">true</longPathAware>",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
    ]
    missing = [w for w in wanted if w not in rc] + [w for w in wanted_in_manifest if w not in manifest]
    if missing:
        print("missing from the resource of", args.program)
        for w in missing:
            print("  ", w)
        print(rc)
        return 1
    print(f"version {args.version} and the manifest are in {args.program}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
