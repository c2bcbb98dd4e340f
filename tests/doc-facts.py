#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

"""What README.md, docs/*.md and the manual page say that the tree can confirm agrees with it:
the project's paths they name (in `backticks` and in command examples), the test cases and CTest
entries and presets their commands run, the tests of each departure in docs/departures.md, the record's size, the versions, the sanitizer
variables and the whole-process benchmark's goals."""
import json
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent


def read(path):
    return (root / path).read_text(encoding="utf-8")


documents = [root / "README.md", *sorted((root / "docs").glob("*.md")), root / "docs/vxstats.1.in"]
texts = {document.relative_to(root): read(document) for document in documents}
failures = []
checked = {"paths": 0, "test cases": 0, "departures' tests": 0, "entries and presets": 0,
           "record sizes": 0, "versions": 0, "sanitizer variables": 0, "benchmark goals": 0}


def fail(document, message):
    failures.append(f"{document}: {message}")


def code_lines(text):
    """The lines of the document's command examples (indented by four spaces)."""
    return [line for line in text.splitlines() if line.startswith("    ")]


# Paths of the project: a word in backticks or in a command example whose first part names an
# entry at the top of the tree (build trees and the release folder are made, not kept). It names
# a file or folder, or a program built from the source of that name beside it.
made = {"build", "dist"}
top = {entry.name for entry in root.iterdir()} - made - {".git"}
path_word = re.compile(r"[\w.@-]+(?:/[\w.*@-]*)+")
for document, text in texts.items():
    words = set()
    for quoted in re.findall(r"`([^`\n]+)`", text):
        words.update(path_word.findall(quoted))
    for line in code_lines(text):
        words.update(path_word.findall(line))
    for word in sorted(words):
        if word.split("/")[0] not in top:
            continue
        checked["paths"] += 1
        if not any(root.glob(word.rstrip("/"))) and not any(root.glob(word + ".*")):
            fail(document, f"`{word}` names no file of the tree")

# Test cases the documents name: every Suite.Case (or Suite.Prefix*) of a suite the tests
# define, and every filter in a command.
cases = set()
for source in (root / "tests").rglob("*.cpp"):
    cases.update(re.findall(r"\bTEST(?:_F|_P)?\(\s*(\w+),\s*(\w+)\)", read(source)))
suites = {suite for suite, _ in cases}


def names_a_case(pattern):
    suite, _, case = pattern.partition(".")
    if case.endswith("*"):
        return any(s == suite and c.startswith(case[:-1]) for s, c in cases)
    return (suite, case) in cases


for document, text in texts.items():
    named = set(re.findall(r"(?:gtest_filter|GTEST_FILTER)='?([\w.*:-]+)", text))
    named.update(f"{suite}.{case}"
                 for suite, case in re.findall(r"\b([A-Z]\w*)\.([A-Z]\w*\*?)", text)
                 if suite in suites)
    for pattern in sorted(named):
        for one in pattern.lstrip("-").split(":"):
            checked["test cases"] += 1
            if not names_a_case(one):
                fail(document, f"{one} is no test case of tests/")

# In the list of departures, each case is named after its test program's source
# (`tests/NAME.cpp`: `Suite.Case`, ...) and must be defined there, and each departure names one.
cases_of = {}
for source in (root / "tests").rglob("*.cpp"):
    cases_of[source.relative_to(root).as_posix()] = {
        f"{suite}.{case}"
        for suite, case in re.findall(r"\bTEST(?:_F|_P)?\(\s*(\w+),\s*(\w+)\)", read(source))}
departures = pathlib.Path("docs/departures.md")
for item in re.split(r"\n- ", texts[departures])[1:]:
    program = None
    shown = False
    for token in re.findall(r"`(tests/\w+\.cpp)`|`([A-Z]\w*\.[A-Z]\w*)`", item):
        if token[0]:
            program = token[0]
        elif program is not None:
            checked["departures' tests"] += 1
            shown = True
            if token[1] not in cases_of.get(program, set()):
                fail(departures, f"{token[1]} is no test case of {program}")
    if not shown:
        fail(departures, f"a departure names no test: {item.splitlines()[0]}")

# CTest entries and presets that the commands run.
cmake_tests = re.sub(r"(?m)^\s*#.*$", "", read("tests/CMakeLists.txt"))
# A name made of a variable alone is vx_add_test's own add_test, whose names vx_add_test gives;
# a variable in a name (e2e_test_${language}) stands for any word.
entry_patterns = [
    re.compile(re.sub(r"\\\$\\\{\w+\\\}", r"\\w+", re.escape(name)) + "$")
    for name in re.findall(r"(?:vx_add_test\(|add_test\(NAME )([\w${}]+)", cmake_tests)
    if not re.fullmatch(r"\$\{\w+\}", name)
]
presets = json.loads(read("CMakePresets.json"))
preset_names = {preset["name"] for preset in presets["configurePresets"]}
for document, text in texts.items():
    for entry in re.findall(r"-R ['\"]\^(\w+)\$['\"]", text):
        checked["entries and presets"] += 1
        if not any(pattern.match(entry) for pattern in entry_patterns):
            fail(document, f"-R '^{entry}$' runs no entry of tests/CMakeLists.txt")
    for preset in re.findall(r"--preset[ =]([\w-]+)", text):
        checked["entries and presets"] += 1
        if preset not in preset_names and preset != "NAME":
            fail(document, f"--preset {preset} is no preset of CMakePresets.json")

# The record's size, from the type's own check of it.
record_size = re.search(r"sizeof\(VXStatistics\) == (\d+)", read("store/VXStatistics.h")).group(1)
size_phrases = [r"(\d+)\\?[- ]byte records?", r"(\d+) zero bytes", r"(\d+) bytes of a record",
                r"grown to (\d+) bytes", r"copies of (\d+) bytes"]
for document, text in texts.items():
    for phrase in size_phrases:
        for size in re.findall(phrase, text):
            checked["record sizes"] += 1
            if size != record_size:
                fail(document, f"a record of {size} bytes, where the type has {record_size}")

# The versions: the project's in CMakeLists.txt, the product's in app/res/version.cmake.
project_version = re.search(r"project\(vxstats VERSION ([\d.]+)", read("CMakeLists.txt")).group(1)
product_version = re.search(r'set\(VX_PRODUCT_VERSION "([^"]+)"\)',
                            read("app/res/version.cmake")).group(1)
for document, text in texts.items():
    for version in re.findall(r"vxstats[-_](\d+(?:\.\d+)+)[-_.~]", text):
        checked["versions"] += 1
        if version != project_version:
            fail(document, f"release file of version {version}, "
                           f"where CMakeLists.txt has {project_version}")
    for version in re.findall(r"Vexmoor Statistics Utility ver (\d+(?:\.\d+)*)", text):
        checked["versions"] += 1
        if version != product_version:
            fail(document, f"caption of version {version}, "
                           f"where version.cmake has {product_version}")

# The sanitizer variables, as the sanitize preset sets them for its tests.
environment = next(preset.get("environment", {}) for preset in presets["testPresets"]
                   if preset["name"] == "sanitize")
for document, text in texts.items():
    for variable, value in re.findall(r"\b(A?SAN_OPTIONS|UBSAN_OPTIONS)=(\S+?)['\s\\]", text):
        checked["sanitizer variables"] += 1
        if environment.get(variable) != value:
            fail(document, f"{variable}={value}, "
                           f"where the sanitize preset has {environment.get(variable)}")

# The goals that bench/whole-process prints with its figures, as HACKING states them.
benchmark = read("bench/whole-process")
hacking = texts[pathlib.Path("docs/HACKING.md")]
for measure in ("wall time", "instructions", "peak memory"):
    printed = re.search(rf"{measure}, median:.*\(goal ([\d.]+)\)", benchmark)
    if not printed:
        fail("bench/whole-process", f"prints no goal for {measure}")
        continue
    checked["benchmark goals"] += 1
    stated = re.findall(rf"([\d.]+)\s+times\s+(?:the\s+baseline's\s+|its\s+)?{measure}",
                        hacking)
    if stated != [printed.group(1)]:
        fail("docs/HACKING.md", f"the goal for {measure} is {stated or 'not stated'}, "
                                f"bench/whole-process prints {printed.group(1)}")

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
# A kind of fact that no document states any longer would pass unseen: each must be met.
for kind, count in checked.items():
    if count == 0:
        print(f"FAIL: no document states any {kind}: the check for them has gone stale")
        sys.exit(1)
print(f"{len(documents)} documents agree with the tree: " +
      ", ".join(f"{count} {kind}" for kind, count in checked.items()))
