#!/usr/bin/env python3
"""Fails when a link of the project's Markdown documents points at a file that
is not there or at a heading that the file does not have.

  check_links.py ROOT
"""

import re
import sys
from pathlib import Path

DOCUMENTS = ("README.md", "CONTRIBUTING.md", "ARCHITECTURE.md", "doc/behaviour.md")
LINK = re.compile(r"\]\(([^)\s]+)\)")


def anchors(text):
    """The anchors GitHub gives a document's headings."""
    found = set()
    for heading in re.findall(r"^#+ (.+)$", text, re.MULTILINE):
        slug = re.sub(r"[^\w\- ]", "", heading.lower().replace("`", "")).replace(" ", "-")
        found.add(slug)
    return found


def main():
    root = Path(sys.argv[1])
    broken = []
    for name in DOCUMENTS:
        document = root / name
        for target in LINK.findall(document.read_text(encoding="utf-8")):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            linked = (document.parent / path).resolve() if path else document
            if not linked.exists():
                broken.append(f"{name}: {target}: no such file")
            elif anchor and anchor not in anchors(linked.read_text(encoding="utf-8")):
                broken.append(f"{name}: {target}: no such heading")
    for line in broken:
        print(line)
    print(f"{len(DOCUMENTS)} documents, {len(broken)} broken links")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
