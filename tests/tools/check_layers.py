#!/usr/bin/env python3
"""Fails on an include that goes up the layers of src/, so that the layering
stays what the README says: src/base/ includes only itself; src/map/ only
itself; src/platform/ itself and src/base/; the program's files in src/
anything but the page's src/web/. System headers (<...>) are not looked at.

  check_layers.py SRC
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
# The folders each layer may include from; "" is src/ itself.
ALLOWED = {
    "base": {"base"},
    "map": {"map"},
    "platform": {"platform", "base"},
    "": {"", "base", "map", "platform"},
}


def layer_of(path):
    """The folder of src/ a header or source is in ("" for src/ itself)."""
    parts = Path(path).parts
    return parts[0] if len(parts) > 1 else ""


def main():
    src = Path(sys.argv[1])
    problems = []
    checked = 0
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        layer = layer_of(file.relative_to(src))
        if layer not in ALLOWED:
            continue  # the page's adapter may use any part
        checked += 1
        for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
            if layer_of(included) not in ALLOWED[layer]:
                problems.append(f"{file.relative_to(src)} includes \"{included}\", above {layer or 'src'}/")
    for problem in problems:
        print(problem)
    print(f"{checked} files checked, {len(problems)} includes going up")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
