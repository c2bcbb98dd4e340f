#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

"""The toolchain's share of the release's notices and bill, against the sources of the versions
each published file's bill names (fetched by tests/release-contents.sh, each SOURCE=VERSION into
a folder of that name under SOURCES; the notices' generator never reads them).

  sources BOM                 the Debian source packages to fetch, as SOURCE=VERSION lines
  check BOM SOURCES FILE=NOTICES=MAP...
                              fails when a published file's notices lack a licence text or an
                              exception of the toolchain's code it carries, as its source has it,
                              or the bill gives that code other licences than its sources' own;
                              NOTICES is "" for a file that ships none (a .deb: the exceptions of
                              the code it carries ask for no notice); MAP is the linker's map of
                              its program, whose mingw-w64 members are each judged by the header
                              of the source their debug information names
"""

import functools
import glob
import json
import os
import re
import subprocess
import sys

from licence_texts import PUBLIC_DOMAIN, licences_in, words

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
      "mingw-w64-libraries/winpthreads/COPYING"], [], "by member"),
]

CARRIED_BY_EVERY = {"zip": [r"mingw-w64-.*-dev", r"gcc-mingw-w64-.*"],
                    "linux": [r"libc6-dev", r"libgcc-[0-9]+-dev"]}


def carried(bom, name):
    file = next(c for c in bom["components"] if c["bom-ref"] == name)
    return file.get("components", [])


def source_of(package):
    """The Debian source package and version that built a carried package, as SOURCE=VERSION:
    each file is judged by the sources of the versions it was built with (the Debian 13 package's
    start files by Debian 13's glibc and GCC). The MinGW-w64 compilers are GCC's source of the
    version before "+", mingw-w64's packaging version."""
    name, version = package["name"], package["version"]
    if name == "libc6-dev":
        return f"glibc={version}"
    match = re.fullmatch(r"lib(gcc|stdc\+\+)-([0-9]+)-dev", name)
    if match:
        return f"gcc-{match.group(2)}={version}"
    if re.fullmatch(r"g(cc|\+\+)-mingw-w64-.*", name):
        gcc = re.sub(r"\+[0-9.]+(\+b[0-9]+)?$", "", version)
        return f"gcc-{gcc.split('.')[0]}={gcc}"
    if re.fullmatch(r"mingw-w64-.*-dev", name):
        return f"mingw-w64={version}"
    return None


def sources(bom):
    wanted = set()
    for component in (c for c in bom["components"] if c["type"] == "file"):
        for package in carried(bom, component["name"]):
            wanted.add(source_of(package))
    return sorted(filter(None, wanted))


def header_exception(path):
    """The paragraphs of a source's licence header that grant the linking exception."""
    with open(path, encoding="utf-8") as f:
        head = re.split(r"\*/", f.read(), maxsplit=1)[0]
    lines = [re.sub(r"^\s*(/\*|\*|#)?\s?", "", line) for line in head.splitlines()]
    paragraphs = "\n".join(lines).split("\n\n")
    found = [p for p in paragraphs
             if p.lstrip().startswith(("In addition to the permissions", "Note that people who"))]
    return words("\n\n".join(found))


def tree(sources_dir, package):
    """The unpacked upstream source a carried package was built from."""
    found = [p for p in glob.glob(os.path.join(sources_dir, source_of(package), "*"))
             if os.path.isdir(p)]
    if len(found) != 1:
        raise SystemExit(f"no single unpacked source of {source_of(package)} in {sources_dir}")
    # The upstream version, without Debian's revision: the tree must be of it.
    upstream = source_of(package).split("=")[1].split(":")[-1].rsplit("-", 1)[0]
    if upstream not in os.path.basename(found[0]):
        raise SystemExit(f"{package['name']} {package['version']} would be judged by {found[0]}")
    return found[0]


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


@functools.cache
def owner(path):
    return run("dpkg-query", "-S", path).splitlines()[0].split(":")[0].split(",")[0].strip()


def linked(map_path):
    """The objects and archive members the map shows in the program, as (path, member) pairs."""
    found = set()
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if not line.startswith("LOAD "):
                found.update(re.findall(r"(?:^|(?<=\s))(/[^\s()]+\.(?:a|o))(?:\(([^()\s]+)\))?"
                                        r"(?=\s|$)", line))
    return sorted((os.path.realpath(path), member) for path, member in found)


@functools.cache
def compiled_from(path):
    """The sources each member of an archive (or the object, as "") was compiled from, as its
    debug information names them."""
    found, member, unit = {}, "", False
    for line in run("objdump", "--dwarf=info", path).splitlines():
        header = re.fullmatch(r"(\S+):\s+file format \S+", line)
        if header:
            member = os.path.basename(header.group(1)) if path.endswith(".a") else ""
        elif "DW_TAG_compile_unit" in line:
            unit = True
        elif unit and "DW_AT_name" in line:
            found.setdefault(member, []).append(os.path.normpath(line.rsplit(": ", 1)[1].strip()))
            unit = False
    return found


def header(path):
    """A source's leading comments: its licence header, or nothing."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    match = re.match(r"\s*((/\*.*?\*/\s*|//[^\n]*\n\s*|;[^\n]*\n\s*)+)", text, re.DOTALL)
    return match.group(1) if match else ""


def mingw_members(root, map_path, package):
    """Each source of mingw-w64 that a member of the package in the program was compiled from,
    with the licences its header states, or, when it states none, those of mingw-w64's COPYING
    for all not marked otherwise. A member without debug information is an import library's
    stub, made from the library's .def file (for the target's word size or for both)."""
    with open(os.path.join(root, "COPYING"), encoding="utf-8") as f:
        overall = licences_in(f.read().split("\n\n")[0])
    found = {}
    for path, member in linked(map_path):
        if owner(path) != package["name"]:
            continue
        sources = compiled_from(path).get(member, [])
        if not sources:
            library = re.sub(r"^lib|\.a$", "", os.path.basename(path))
            bits = "lib32" if "/i686-" in path else "lib64"
            sources = [os.path.relpath(p, root) for folder in ("lib-common", bits)
                       for p in glob.glob(os.path.join(root, "mingw-w64-crt", folder,
                                                       f"{library}.def*"))]
        if not sources:
            raise SystemExit(f"{path}({member}): no source of mingw-w64 found for it")
        for source in sources:
            text = header(os.path.join(root, source))
            found[source] = (licences_in(text) or overall, text)
    return found


def glibc_licences(root):
    licences = set()
    for name in GLIBC_START:
        granted = header_exception(os.path.join(root, name)).startswith("In addition to")
        licences.add(STARTUP if granted else LGPL)
    return licences


def check(bom, sources_dir, items):
    failures = 0
    for item in items:
        name, _, rest = item.partition("=")
        notices_path, _, map_path = rest.partition("=")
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
            root = tree(sources_dir, package)
            members = {}
            if licences is None:
                licences = glibc_licences(root)
            elif licences == "by member":
                members = mingw_members(root, map_path, package)
                licences = set().union(*(found for found, _ in members.values()))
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
            failures += public_domain_texts(name, root, members, notices)
    return 1 if failures else 0


def public_domain_words(text):
    """The words of a header from its first paragraph that gives up copyright to its end: the
    statement and the terms that come with it."""
    paragraphs = re.split(r"\n[ \t]*(?:\*|#|;|//)?[ \t]*\n", text)
    first = next(i for i, p in enumerate(paragraphs) if PUBLIC_DOMAIN in licences_in(p))
    return words("\n\n".join(paragraphs[first:]))


def public_domain_texts(name, root, members, notices):
    """Each source in the public domain has the words it rests on in the notices: DISCLAIMER.PD
    for a header that refers to it, else its header's own from the statement on."""
    lacking = []
    for source, (licences, text) in sorted(members.items()):
        if PUBLIC_DOMAIN not in licences:
            continue
        if "DISCLAIMER.PD" in text:
            with open(os.path.join(root, "DISCLAIMER.PD"), encoding="utf-8") as f:
                text = f.read()
        if public_domain_words(text) not in words(notices):
            lacking.append(source)
    if lacking:
        print(f"{name}: the notices lack the words that put {len(lacking)} of mingw-w64's"
              f" sources in the public domain: {', '.join(lacking)}")
    return 1 if lacking else 0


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
