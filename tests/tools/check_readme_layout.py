#!/usr/bin/env python3
"""Fails when the Layout section of ARCHITECTURE.md leaves out a folder the
repository holds (down to two levels, from git ls-files), or names one it does
not; and when ARCHITECTURE.md names a file (`name.ext`) that no file of the
repository is called.

  check_readme_layout.py ROOT
"""

import re
import subprocess
import sys
from pathlib import Path


def main():
    root = Path(sys.argv[1])
    listed = subprocess.run(["git", "-C", str(root), "ls-files"], capture_output=True, text=True)
    if listed.returncode != 0:
        print("skipped: not a git checkout")
        return 77
    folders = set()
    for path in listed.stdout.splitlines():
        parts = path.split("/")[:-1]
        folders.update("/".join(parts[:depth]) + "/" for depth in (1, 2) if len(parts) >= depth)
    architecture = (root / "ARCHITECTURE.md").read_text(encoding="utf-8")
    layout = architecture.split("\n## Layout\n", 1)[1].split("\n## ", 1)[0]
    named = set(re.findall(r"`([A-Za-z0-9_.-]+/(?:[A-Za-z0-9_.-]+/)?)`", layout))
    missing, stale = sorted(folders - named), sorted(named - folders)
    for folder in missing:
        print(f"the Layout section leaves out {folder}")
    for folder in stale:
        print(f"the Layout section names {folder}, which the repository does not hold")
    files = {Path(path).name for path in listed.stdout.splitlines()} | set(listed.stdout.splitlines())
    named_files = set(re.findall(r"`([A-Za-z0-9_./-]+\.(?:h|cpp|js|mjs|py|md|cmake|txt|json|6))`", architecture))
    gone = sorted(name for name in named_files if name not in files)
    for name in gone:
        print(f"ARCHITECTURE.md names {name}, which no file of the repository is")
    print(f"{len(folders)} folders, {len(missing)} left out, {len(stale)} not there; "
          f"{len(named_files)} files named, {len(gone)} not there")
    return 1 if missing or stale or gone else 0


if __name__ == "__main__":
    sys.exit(main())
