#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# valgrind memcheck of the native program on its three outcomes: the file created, the
# controller attached, nothing attached. Fails on any memcheck error or any block lost.
# Usage: memcheck.sh VXSTATS VXCONTROLLER
set -eu
program=$1
controller=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
memcheck="valgrind --quiet --error-exitcode=99 --leak-check=full
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible"

expect() { # NAME EXPECTED-EXIT COMMAND...
    name=$1 expected=$2
    shift 2
    status=0
    "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "$name: exit $status, expected $expected"
        cat "$work/$name.err"
        exit 1
    fi
    echo "$name: exit $status as expected, no memcheck error, nothing lost"
}

mkdir "$work/created" "$work/attached" "$work/failed" "$work/failed/vexmoor_stat.dat"
# More than a record of random bytes: the controller holds the first record's worth.
head -c 4096 /dev/urandom >"$work/record.bin"
cd "$work/created" && expect file-created 0 $memcheck "$program"
cd "$work/attached" && expect controller-attached 0 "$controller" "$work/record.bin" $memcheck "$program"
cd "$work/failed" && expect nothing-attached 1 $memcheck "$program"
