#!/usr/bin/env python3
"""Keeps the guides readable and true to the screens:

- every text the drop window and the page can show stands, word for word,
  in the guide of its language (a player searching for what the screen said
  finds it);
- no sentence runs past 40 words in the guides and the manual pages, or
  past 50 in the developers' documents;
- the players' guides speak of no byte offsets.

  check_guide_texts.py ROOT
"""

import json
import re
import sys
from pathlib import Path

LANGUAGES = {"en": ("doc/README.txt", 0), "ru": ("doc/README.ru.txt", 1)}
LONGEST = {"doc/README.txt": 40, "doc/README.ru.txt": 40, "doc/kovastep.6": 40, "doc/kovastep.ru.6": 40,
           "README.md": 40, "doc/behaviour.md": 50, "CONTRIBUTING.md": 50, "ARCHITECTURE.md": 50}
OFFSETS = re.compile(r"\b(?:bytes? \d|offsets? \d|байт\w* \d|смещени)", re.I)


def same_marks(text):
    """The marks a guide may type in ASCII where a screen has its own."""
    for wide, narrow in (("\u2026", "..."), ("\u2212", "-"), ("\u2011", "-"), ("\u00a0", " "), ("\u2060", ""),
                         ("\u201c", '"'), ("\u201d", '"'), ("\u2019", "'")):
        text = text.replace(wide, narrow)
    return " ".join(text.split())


def c_strings(source):
    """Each brace-enclosed row of string literals: adjacent literals joined."""
    rows = []
    for row in re.findall(r"\{((?:\s*\"(?:[^\"\\]|\\.)*\"\s*,?)+)\}", source):
        cells, cell = [], None
        for literal, comma in re.findall(r"\"((?:[^\"\\]|\\.)*)\"\s*(,?)", row):
            text = bytes(literal, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
            cell = text if cell is None else cell + text
            if comma:
                cells.append(cell)
                cell = None
        if cell is not None:
            cells.append(cell)
        if len(cells) == 2:
            rows.append(cells)
    return rows


def drop_texts(root):
    """The drop window's words: one (English, Russian) pair a row."""
    rows = c_strings((root / "src/drop/drop_words.cpp").read_text(encoding="utf-8"))
    if len(rows) < 40:
        sys.exit("check_guide_texts: the drop window's rows were not found")
    return rows


def page_words(root):
    """The page's words, by language: every form of every key."""
    source = (root / "src/web/page/texts.js").read_text(encoding="utf-8")
    table = source[source.index("{", source.index("WORDS")):].rstrip().rstrip(";")
    # The strings set aside while the keys are quoted: a string may hold
    # "word:" too.
    strings = []

    def aside(found):
        strings.append('"' + found.group(1).replace("\\'", "'").replace('"', '\\"') + '"')
        return f"@{len(strings) - 1}@"

    keyed = re.sub(r"([{,]\s*)(\w+):", r'\1"\2":', re.sub(r"'((?:[^'\\]|\\.)*)'", aside, table))
    words = json.loads(re.sub(r"@(\d+)@", lambda found: strings[int(found.group(1))], keyed))
    found = {}
    for language, keys in words.items():
        texts = []
        for value in keys.values():
            if isinstance(value, dict):
                texts += [v for k, v in value.items() if k not in ("by", "other") and isinstance(v, str)]
            else:
                texts.append(value)
        found[language] = texts
    return found


def pattern(text):
    """A screen text as a pattern: each {N} stands for a name or a number."""
    text = same_marks(text).strip(" ,;:")
    parts = re.split(r"\{\d\}", text)
    if sum(len(re.sub(r"\W", "", p)) for p in parts) < 3:
        return None  # only a number or a joining word: nothing to find
    return re.compile(r"\S{1,40}?".join(re.escape(p) for p in parts).replace(r"\ ", r"\s"))


def sentences(text, roff, markdown):
    """The sentences of a document, one line each, with code left out."""
    if roff:
        lines = []
        for line in text.splitlines():
            if line.startswith((".nf", ".EX")):
                lines.append("\0code")
            elif line.startswith((".fi", ".EE")):
                lines.append("\0end")
            elif re.match(r"^\.(?:B|I|BR|RB|IR|BI)\b", line):
                lines.append(re.sub(r'^\.\w+ ?', "", line).replace('"', ""))
            elif line.startswith("."):
                lines.append("")
            else:
                lines.append(line)
        text = "\n".join(lines).replace("\\(dq", '"').replace("\\-", "-").replace("\\&", "").replace("\\e", "\\")
        text = re.sub(r"\\f[BIRP]", "", text)
        text = re.sub(r"\0code.*?(\0end|$)", "\n\n", text, flags=re.S)
    paragraphs, current, in_code = [], [], False
    for line in text.splitlines():
        if markdown and line.startswith("```"):
            in_code = not in_code
            continue
        code = in_code or (markdown and (line.startswith("|") or line.startswith("#")))
        code = code or (not markdown and not roff and re.match(r"^ {4,}\S", line)
                        and not re.search(r"[a-zа-яё]{3,}[.,;:]?\s+[a-zа-яё]{3,}\s+[a-zа-яё]{3,}", line))
        # A list item, a question heading or a quoted screen text starts anew;
        # a line ending in a semicolon ends a list's item, one ending in a
        # quote a screen's text.
        starts = (re.match(r"^\s*(?:[-*]|\d+\.)\s", line) or re.match(r"^\S.*\?$", line)
                  or re.match(r"^\s*[\"«]", line) or (current and current[-1].endswith((";", '"', "»"))))
        if not line.strip() or code or starts or set(line.strip()) <= set("-=~"):
            paragraphs.append(" ".join(current))
            current = []
        if line.strip() and not code and not set(line.strip()) <= set("-=~"):
            current.append(line.strip())
    paragraphs.append(" ".join(current))
    for paragraph in paragraphs:
        for sentence in re.split(r"(?<=[.!?])[\"»)]?\s+(?=[\"«(`*]?(?:[A-ZА-ЯЁ0-9/`]|kovastep))", paragraph):
            if sentence.strip():
                yield sentence


def words_in(sentence):
    return [w for w in sentence.split() if re.search(r"\w", w)]


def main():
    root = Path(sys.argv[1])
    failures = []
    drop = drop_texts(root)
    page = page_words(root)
    for language, (guide, column) in LANGUAGES.items():
        text = same_marks((root / guide).read_text(encoding="utf-8"))
        for screen, texts in (("drop window", [row[column] for row in drop]), ("page", page[language])):
            for shown in texts:
                found = pattern(shown)
                if found and not found.search(text):
                    failures.append(f"{guide}: the {screen}'s {same_marks(shown)!r} is not quoted")
        raw = (root / guide).read_text(encoding="utf-8")
        for number, line in enumerate(raw.splitlines(), 1):
            if OFFSETS.search(line):
                failures.append(f"{guide}:{number}: a byte offset in a players' guide: {line.strip()}")
    for name, longest in LONGEST.items():
        text = (root / name).read_text(encoding="utf-8")
        for sentence in sentences(text, roff=name.endswith(".6"), markdown=name.endswith(".md")):
            count = len(words_in(sentence))
            if count > longest:
                failures.append(f"{name}: {count} words: {sentence}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
