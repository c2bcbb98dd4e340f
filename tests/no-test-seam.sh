#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# The shipped program holds none of the stand-in's test seam; a test program that links the seam
# shows that the check can see it. Both must carry their symbol tables (an unstripped build):
# the check first finds each program's own entry point among its symbols, as a program that is
# missing or stripped would show no seam whatever it holds.
# Usage: no-test-seam.sh PROGRAM TEST-PROGRAM-WITH-THE-SEAM
set -eu
# Any symbol of the seam's namespace, whatever the seam comes to hold: a function, its data, or
# a template made for one of its types.
seam='(^|[^A-Za-z0-9_:])seam::'
for program in "$1" "$2"; do
    symbols=$(nm -C "$program" 2>&1) || { echo "FAIL: no symbols read from $program: $symbols"; exit 1; }
    printf '%s\n' "$symbols" | grep -qx '[0-9a-f]* T main' ||
        { echo "FAIL: $program shows no entry point among its symbols (stripped?)"; exit 1; }
done
nm -C "$2" | grep -qE "$seam" || { echo "FAIL: no seam symbol seen in $2: the check is blind"; exit 1; }
if nm -C "$1" | grep -E "$seam"; then
    echo "FAIL: $1 carries the test seam"
    exit 1
fi
echo "$1 holds no test seam symbol"
