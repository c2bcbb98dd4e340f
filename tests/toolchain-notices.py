#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

"""The toolchain's share of the release's notices and bill, against the sources of the versions
the bill names (fetched by tests/release-contents.sh; the notices' generator never reads them).

  sources BOM                 the Debian source packages to fetch, as SOURCE=VERSION lines
  check BOM SOURCES FILE=NOTICES...
                              fails when a published file's notices lack a licence text or an
                              exception of the toolchain's code it carries, as its source has it,
                              or the bill gives that code other licences than its sources' own;
                              NOTICES is "" for a file that ships none (a .deb: the exceptions of
                              the code it carries ask for no notice)
"""

import glob
import json
import os
import re
import sys

LGPL = "LGPL-2.1-or-later"
STARTUP = "LGPL-2.1-or-later WITH GCC-exception-2.0-note"
RUNTIME = "GPL-3.0-or-later WITH GCC-exception-3.1"
LIBIBERTY = "GPL-2.0-or-later WITH GCC-exception-2.0"
# glibc's files whose code is in every program: the start files (Scrt1.o holds start.S, init.c
# and abi-note.c), and the atexit of libc_nonshared.a
GLIBC_START = ["sysdeps/x86_64/start.S", "csu/init.c", "sysdeps/x86/abi-note.c",
               "sysdeps/x86_64/crti.S", "sysdeps/x86_64/crtn.S", "stdlib/atexit.c"]
# Each package the bill may name as carried, by its source: the licence files whose text its
# notices must hold word for word, the sources whose exception they must hold, and the licences
# the bill must give it. glibc's are read from its files' headers.
EXPECTED = [
    (r"libc6-dev", "glibc", ["COPYING.LIB"], ["sysdeps/x86_64/start.S"], None),
    (r"libgcc-[0-9]+-dev|gcc-mingw-w64-.*", "gcc", ["COPYING3", "COPYING.RUNTIME"], [],
     {RUNTIME}),
    (r"libstdc\+\+-[0-9]+-dev|g\+\+-mingw-w64-.*", "gcc",
     ["COPYING3", "COPYING.RUNTIME", "COPYING"], ["libiberty/cp-demangle.c"], {RUNTIME, LIBIBERTY}),
    (r"mingw-w64-.*-dev", "mingw-w64",
     ["COPYING.MinGW-w64-runtime/COPYING.MinGW-w64-runtime.txt",
      "mingw-w64-libraries/winpthreads/COPYING"], [], {"ZPL-2.1", "SMLNJ", "MIT", "BSD-3-Clause"}),
]

CARRIED_BY_EVERY = {"zip": [r"mingw-w64-.*-dev", r"gcc-mingw-w64-.*"],
                    "linux": [r"libc6-dev", r"libgcc-[0-9]+-dev"]}


def carried(bom, name):
    file = next(c for c in bom["components"] if c["bom-ref"] == name)
    return file.get("components", [])


def sources(bom):
    """glibc and GCC as the tar.gz carries them, mingw-w64 as the 64-bit zip does."""
    wanted = set()
    for component in (c for c in bom["components"] if c["type"] == "file"):
        for package in carried(bom, component["name"]):
            name, version = package["name"], package["version"]
            if name == "libc6-dev" and component["name"].endswith(".tar.gz"):
                wanted.add(f"glibc={version}")
            match = re.fullmatch(r"libstdc\+\+-([0-9]+)-dev", name)
            if match and component["name"].endswith(".tar.gz"):
                wanted.add(f"gcc-{match.group(1)}={version}")
            if name == "mingw-w64-x86-64-dev":
                wanted.add(f"mingw-w64={version}")
    return sorted(wanted)


def words(text):
    return " ".join(text.split())


def header_exception(path):
    """The paragraphs of a source's licence header that grant the linking exception."""
    with open(path, encoding="utf-8") as f:
        head = re.split(r"\*/", f.read(), maxsplit=1)[0]
    lines = [re.sub(r"^\s*(/\*|\*|#)?\s?", "", line) for line in head.splitlines()]
    paragraphs = "\n".join(lines).split("\n\n")
    found = [p for p in paragraphs
             if p.lstrip().startswith(("In addition to the permissions", "Note that people who"))]
    return words("\n\n".join(found))


def tree(sources_dir, source):
    found = [p for p in glob.glob(os.path.join(sources_dir, f"{source}*")) if os.path.isdir(p)]
    if len(found) != 1:
        raise SystemExit(f"no single unpacked source of {source} in {sources_dir}")
    return found[0]


def glibc_licences(root):
    licences = set()
    for name in GLIBC_START:
        granted = header_exception(os.path.join(root, name)).startswith("In addition to")
        licences.add(STARTUP if granted else LGPL)
    return licences


def check(bom, sources_dir, items):
    failures = 0
    for item in items:
        name, _, notices_path = item.partition("=")
        notices = ""
        if notices_path:
            with open(notices_path, encoding="utf-8") as f:
                notices = f.read()
        # Whatever else a program links, GCC puts its start files and the C runtime's in it.
        names = [package["name"] for package in carried(bom, name)]
        wanted = CARRIED_BY_EVERY["zip" if name.endswith(".zip") else "linux"]
        for pattern in wanted:
            if not any(re.fullmatch(pattern, n) for n in names):
                print(f"{name}: the bill names no {pattern} among what it carries")
                failures += 1
        for package in carried(bom, name):
            rule = next((r for r in EXPECTED if re.fullmatch(r[0], package["name"])), None)
            if package["name"] == "libicu-dev":
                continue  # against ICU's own licence file, by release-contents.sh
            if rule is None:
                print(f"{name}: carries {package['name']}, which this check does not know")
                failures += 1
                continue
            _, source, texts, exceptions, licences = rule
            root = tree(sources_dir, source)
            if licences is None:
                licences = glibc_licences(root)
            given = set(re.split(r"\s+AND\s+", package["licenses"][0]["expression"]))
            given = {g[1:-1] if g.startswith("(") else g for g in given}
            if given != licences:
                print(f"{name}: the bill gives {package['name']} {' AND '.join(sorted(given))};"
                      f" its sources say {' AND '.join(sorted(licences))}")
                failures += 1
            if not notices_path:
                continue
            for text in texts:
                with open(os.path.join(root, text), encoding="utf-8") as f:
                    if f.read().rstrip() not in notices:
                        print(f"{name}: the notices lack {source}'s {text}")
                        failures += 1
            for path in exceptions:
                if words(header_exception(os.path.join(root, path))) not in words(notices):
                    print(f"{name}: the notices lack the exception of {source}'s {path}")
                    failures += 1
    return 1 if failures else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "sources":
        with open(argv[2], encoding="utf-8") as f:
            print("\n".join(sources(json.load(f))))
        return 0
    if len(argv) >= 5 and argv[1] == "check":
        with open(argv[2], encoding="utf-8") as f:
            return check(json.load(f), argv[3], argv[4:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
