#!/usr/bin/env python3
"""Fails when a guide, the README or a manual page quotes one of the tool's
messages cut short: wherever a message's first words stand, the whole
message must follow, across line ends and roff's markup. A user searching
the guide for what the screen says finds it only so.

  check_quoted_messages.py ROOT
"""

import re
import sys
from pathlib import Path

DOCUMENTS = ("README.md", "doc/behaviour.md", "CONTRIBUTING.md", "ARCHITECTURE.md", "doc/README.txt",
             "doc/README.ru.txt", "doc/kovastep.6", "doc/kovastep.ru.6")


def messages(root):
    """The message texts of the catalogue, as the screen shows them."""
    source = (root / "src" / "core" / "messages.cpp").read_text(encoding="utf-8")
    texts = re.findall(r'\{Message::\w+, "\w+", "((?:[^"\\]|\\.)*)"\}', source)
    if not texts:
        sys.exit("check_quoted_messages: no messages found in src/core/messages.cpp")
    return [bytes(t, "utf-8").decode("unicode_escape").strip() for t in texts]


def plain(text, roff):
    """The words of a document as a reader sees them, on one line."""
    if roff:
        text = re.sub(r"^\.(?:B|I|BR|RB|IR|TP|IP|PP|SS|SH)\b ?", "", text, flags=re.M)
        text = text.replace("\\(dq", '"').replace("\\-", "-").replace("\\&", "")
        text = re.sub(r'"\s+"', " ", text)  # .RB ( "ulimit \-f" ) and the like
    return " ".join(text.split())


def main():
    root = Path(sys.argv[1])
    texts = messages(root)
    failures = 0
    for name in DOCUMENTS:
        path = root / name
        if not path.is_file():
            print(f"{name}: missing")
            failures += 1
            continue
        words = plain(path.read_text(encoding="utf-8"), roff=name.endswith(".6"))
        for message in texts:
            # The first three words start the message: "Source file can",
            # "Destination file already", "Incorrect mode. Use".
            opening = " ".join(message.split()[:3])
            for found in re.finditer(re.escape(opening), words):
                quoted = words[found.start():found.start() + len(message)]
                if quoted != message:
                    context = words[max(0, found.start() - 30):found.start() + len(message) + 10]
                    print(f"{name}: {message!r} cut short: ...{context}...")
                    failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
