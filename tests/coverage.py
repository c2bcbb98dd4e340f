#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

"""What the tests reach of the program's own code (app/, report/, store/, platform/), in a build
made with VXSTATS_COVERAGE=ON.

  coverage.py prepare BUILD   before the tests: every count of the program's code set to none, in
                              a file that every account may write, so that the program's runs as
                              other accounts add theirs (gcov takes an empty file for a new one)
  coverage.py report BUILD [--gcov PROGRAM] [PART...]
                              after the tests: each file's lines and branches taken in the
                              folders PART (the four by default), and the lines no test takes;
                              fails when a line is neither taken nor marked. PROGRAM is the gcov
                              of the build's compiler (MinGW's for a Windows build)

A line that no test can take carries a mark that gcovr reads, GCOVR_EXCL_LINE on it or
GCOVR_EXCL_START and GCOVR_EXCL_STOP around several, with the reason in a few words."""
import argparse
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

root = pathlib.Path(__file__).resolve().parent.parent
product = ["app", "report", "store", "platform"]


# The folders of a build that hold the program's objects: never the whole tree, as a Windows tree
# holds a wine prefix, whose drive Z: leads to the whole file system.
def object_folders(build):
    return [build / folder for folder in [*product, "tests/seam"] if (build / folder).is_dir()]


def prepare(build):
    for notes in (notes for folder in object_folders(build) for notes in folder.rglob("*.gcno")):
        counts = notes.with_suffix(".gcda")
        counts.unlink(missing_ok=True)
        counts.touch()
        # Only the file is open to every account: its folder stays root's, so nothing else can
        # be put there, and all it may hold is counts.
        counts.chmod(0o666)


# gcovr's text table: each file's lines, lines taken, percentage and the lines not taken.
row = re.compile(r"^(\S+)\s+(\d+)\s+(\d+)\s+\d+%\s*(.*)$")


def untaken_lines(table):
    untaken = {}
    for line in table.splitlines():
        found = row.match(line)
        if found and found.group(4):
            untaken[found.group(1)] = found.group(4)
    return untaken


def fraction(taken, total):
    if total == 0:
        return "-"
    return f"{100.0 * taken / total:5.1f} % ({taken}/{total})"


def report(build, gcov, parts):
    # Branches the compiler adds for what the source does not say (exceptions thrown from calls,
    # and those it proves never taken) are not counted.
    with tempfile.TemporaryDirectory() as scratch:
        summary = pathlib.Path(scratch) / "summary.json"
        table = pathlib.Path(scratch) / "lines.txt"
        filters = [f"--filter={root / part}/" for part in parts]
        objects = [str(folder) for folder in object_folders(build)]
        subprocess.run(["gcovr", f"--root={root}", *filters, f"--gcov-executable={gcov}",
                        "--exclude-unreachable-branches", "--exclude-throw-branches",
                        f"-j{os.cpu_count() or 1}", f"--json-summary={summary}",
                        f"--txt={table}", *objects],
                       check=True, cwd=root)
        files = json.loads(summary.read_text())["files"]
        untaken = untaken_lines(table.read_text())
    width = max(len(file["filename"]) for file in files)
    print(f"{'File':<{width}}  {'Lines taken':<22}  Branches taken")
    totals = [0, 0, 0, 0]
    for file in sorted(files, key=lambda file: file["filename"]):
        counts = [file["line_covered"], file["line_total"], file["branch_covered"],
                  file["branch_total"]]
        totals = [total + count for total, count in zip(totals, counts)]
        print(f"{file['filename']:<{width}}  {fraction(*counts[:2]):<22}  {fraction(*counts[2:])}")
    print(f"{'All':<{width}}  {fraction(*totals[:2]):<22}  {fraction(*totals[2:])}")
    if totals[0] == totals[1] and not untaken:
        return 0
    print("FAIL: lines that no test takes and no mark says none can (GCOVR_EXCL_LINE: why):")
    for name, lines in sorted(untaken.items()):
        print(f"    {name}: {lines}")
    return 1


arguments = argparse.ArgumentParser(description="What the tests reach of the program's code.")
arguments.add_argument("action", choices=["prepare", "report"])
arguments.add_argument("build", type=pathlib.Path)
arguments.add_argument("--gcov", default="gcov")
arguments.add_argument("parts", nargs="*", metavar="PART")
given = arguments.parse_intermixed_args()
if given.action == "prepare":
    prepare(given.build.resolve())
else:
    sys.exit(report(given.build.resolve(), given.gcov, given.parts or product))
