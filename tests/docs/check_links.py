#!/usr/bin/env python3
"""Checks that every relative link in the project's Markdown documents points to
something that exists: a file or folder, and for a #anchor a heading of the document
it names, with anchors made from headings as GitHub makes them. Links with a scheme
(https:, mailto:, ...) are left alone: the check needs no network.

Usage: check_links.py [FILE_OR_FOLDER...]
       (by default README.md and docs/ of the tree this script is in)
Exits 0 when every link resolves; otherwise prints each file and line, the link and
what is missing, and exits 1.
"""
import os
import re
import sys
import urllib.parse

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir))

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1", re.S)
# [text](target "title") and ![alt](target); the text may hold one level of brackets.
INLINE_LINK = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*<?([^()\s<>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", re.M)
HTML_LINK = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)=\"([^\"]*)\"", re.I)
HTML_ID = re.compile(r"<[a-z]+\b[^>]*?\b(?:id|name)=\"([^\"]+)\"", re.I)
ATX = re.compile(r"^ {0,3}#{1,6}(?:\s+(.*?))?(?:\s+#+)?\s*$")
SETEXT = re.compile(r"^ {0,3}(=+|-+)\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose(text, spans=True):
    """The text with fenced code blocks blanked out (lines kept, so line numbers hold)
    and, with spans, inline code spans too: a link or heading inside code is none."""
    lines, fence = [], None
    for line in text.split("\n"):
        opened = FENCE.match(line)
        if fence:
            if opened and opened.group(1)[0] == fence[0] and len(opened.group(1)) >= len(fence):
                fence = None
            lines.append("")
        elif opened:
            fence = opened.group(1)
            lines.append("")
        else:
            lines.append(line)
    text = "\n".join(lines)
    return CODE_SPAN.sub(lambda span: re.sub(r"[^\n]", " ", span.group(0)), text) if spans else text


def slug(heading):
    """GitHub's anchor for a heading: its text as shown, lowercased, with everything but
    letters, digits, '_', '-' and spaces dropped, and spaces turned into hyphens."""
    shown = re.sub(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\([^)]*\)", r"\1", heading)  # a link shows its text
    shown = re.sub(r"<[^>]+>", "", shown).replace("`", "").replace("*", "")
    return re.sub(r"[^\w\- ]", "", shown.strip().lower()).replace(" ", "-")


def anchors(path, cache={}):
    """Every anchor the document has: one per heading, numbered as GitHub numbers a
    repeated one (x, x-1, x-2), and the ids of its HTML elements."""
    if path not in cache:
        with open(path, encoding="utf-8") as f:
            text = prose(f.read(), spans=False)  # a heading's code is part of its anchor
        lines = text.split("\n")
        found, seen = set(HTML_ID.findall(prose(text))), {}
        for i, line in enumerate(lines):
            atx = ATX.match(line)
            underline = i > 0 and lines[i - 1].strip() and SETEXT.match(line) and not ATX.match(lines[i - 1])
            if atx:
                heading = atx.group(1) or ""
            elif underline and not lines[i - 1].lstrip().startswith(("-", "*", "|", ">")):
                heading = lines[i - 1]
            else:
                continue
            base = slug(heading)
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
        cache[path] = found
    return cache[path]


def links(text):
    """(line, target) for each link in the document's prose."""
    text = prose(text)
    line_of = lambda offset: text.count("\n", 0, offset) + 1
    for pattern, group in ((INLINE_LINK, 2), (REFERENCE, 1), (HTML_LINK, 1)):
        for match in pattern.finditer(text):
            yield line_of(match.start()), match.group(group)


def problems(path):
    """What is wrong with the document's links, one message each."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    shown_path = os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path
    for line, target in links(text):
        if SCHEME.match(target):
            continue
        where = f"{shown_path}:{line}: link '{target}'"
        file_part, _, fragment = target.partition("#")
        if not file_part and not fragment:
            yield f"{where}: the link is empty"
            continue
        pointed = os.path.normpath(os.path.join(os.path.dirname(path), urllib.parse.unquote(file_part))) \
            if file_part else path
        if not os.path.exists(pointed):
            yield f"{where}: there is no {os.path.relpath(pointed, os.path.dirname(path))}"
            continue
        if not fragment:
            continue
        if not pointed.endswith(".md") or not os.path.isfile(pointed):
            yield f"{where}: #{fragment} names a heading, but {file_part} is no Markdown document"
            continue
        if urllib.parse.unquote(fragment) not in anchors(pointed):
            yield f"{where}: {os.path.basename(pointed)} has no heading whose anchor is #{fragment}"


def documents(arguments):
    for argument in arguments:
        if os.path.isdir(argument):
            for folder, dirs, files in os.walk(argument):
                dirs.sort()
                yield from (os.path.join(folder, name) for name in sorted(files) if name.endswith(".md"))
        else:
            yield argument


def main():
    arguments = sys.argv[1:] or [os.path.join(ROOT, "README.md"), os.path.join(ROOT, "docs")]
    paths = [os.path.abspath(path) for path in documents(arguments)]
    missing = [path for path in paths if not os.path.isfile(path)]
    if missing or not paths:
        print(f"FAIL: no such document: {', '.join(missing) or ' '.join(arguments)}", file=sys.stderr)
        return 1
    found = [message for path in paths for message in problems(path)]
    for message in found:
        print(f"FAIL: {message}", file=sys.stderr)
    if found:
        return 1
    print(f"every relative link and anchor in {len(paths)} documents resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
