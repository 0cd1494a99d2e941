#!/usr/bin/env python3
"""Fails when a relative link in the project's Markdown pages leads nowhere:
a file or folder that is not there, or a #heading the page has no heading
for (as GitHub makes them: lower case, punctuation dropped, spaces as
hyphens). Links to other sites are not followed.

    scripts/check-doc-links.py FILE.md..."""
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6} +(.*?) *#*$", re.M)
FENCE = re.compile(r"^```.*?^```", re.S | re.M)
INLINE = re.compile(r"`[^`\n]*`")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        text = FENCE.sub("", f.read())
    found = set()
    for heading in HEADING.findall(text):
        slug = re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
        found.add(slug)
    return found


def main(pages):
    faults = 0
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = INLINE.sub("", FENCE.sub("", f.read()))
        for target in LINK.findall(text):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            where = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.exists(where):
                print(f"{page}: the link {target} leads to no file")
                faults += 1
            elif anchor and where.endswith(".md") and anchor not in anchors(where):
                print(f"{page}: the link {target}: {where} has no such heading")
                faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
