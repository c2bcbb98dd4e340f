#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

"""Every relative link in README.md and docs/*.md leads to a file of the tree, and every
#anchor to a heading of its document, named as GitHub names headings."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
link = re.compile(r"\]\(([^)\s]+)\)")


def anchor(heading):
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(document):
    lines = document.read_text(encoding="utf-8").splitlines()
    return {anchor(line.lstrip("#")) for line in lines if line.startswith("#")}


failures = []
documents = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
for document in documents:
    for target in link.findall(document.read_text(encoding="utf-8")):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, fragment = target.partition("#")
        destination = (document.parent / path).resolve() if path else document
        where = f"{document.relative_to(root)}: {target}"
        if not destination.exists():
            failures.append(f"{where}: no such file")
        elif fragment and destination.suffix == ".md" and fragment not in anchors(destination):
            failures.append(f"{where}: no such heading")
for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"{len(documents)} documents, every link leads somewhere")
