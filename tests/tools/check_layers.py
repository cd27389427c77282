#!/usr/bin/env python3
"""Fails on an include that goes up the layers of src/: each folder of src/
is one library, and may include only from the folders this table gives it
(itself always). src/main.cpp, the program's entry, may include any of them.
System headers (<...>) are not looked at.

  check_layers.py SRC
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
# The folders each layer may include from, besides itself.
ALLOWED = {
    "base": set(),
    "map": {"base"},
    "platform": {"base"},
    "core": {"map", "base"},
    "cli": {"core", "map", "platform", "base"},
    "drop": {"cli", "core", "map", "platform", "base"},
    "web": {"core", "map", "base"},
}
ENTRY = "main.cpp"


def layer_of(path):
    """The folder of src/ a header or source is in ("" for src/ itself)."""
    parts = Path(path).parts
    return parts[0] if len(parts) > 1 else ""


def main():
    src = Path(sys.argv[1])
    problems = []
    checked = 0
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or "node_modules" in file.parts:
            continue
        relative = file.relative_to(src)
        layer = layer_of(relative)
        if layer == "":
            if str(relative) != ENTRY:
                problems.append(f"{relative} is at the top of src/, where only {ENTRY} stands")
            continue
        if layer not in ALLOWED:
            problems.append(f"{relative} is in src/{layer}/, which is no library the table knows")
            continue
        checked += 1
        for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
            target = layer_of(included)
            if target != layer and target not in ALLOWED[layer]:
                problems.append(f"{relative} includes \"{included}\", which src/{layer}/ may not")
    for problem in problems:
        print(problem)
    print(f"{checked} files checked, {len(problems)} problems")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
