#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# The controller's Linux host: a controller run under wine keeps its record in vexmoor_stat.dat,
# which wine's mapping writes through to the Linux file, and the native vxstats started in the
# same folder reads the live record from it. Each report must be exactly a report of one of the
# records the controller holds, as the native program writes it from a plain copy of the file.
# Usage: linux-host.sh RUN-UNDER-WINE PREFIX VXCONTROLLER-EXE NATIVE-VXSTATS RECORD-SIZE
# Exits 77 (skipped) when the native program has not been built.
set -eu
runner=$1 prefix=$2 controller=$3 native=$4 record_size=$5
if [ ! -x "$native" ]; then
    echo "skipped: no native vxstats at $native; build the native preset first"
    exit 77
fi
if [ -e /dev/shm/VXStatistics ]; then
    echo "/dev/shm/VXStatistics exists: the native program would read it instead" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
cd "$work"

# Two records that differ in every field: six timestamps, then six counts.
record() {
    perl -e 'print pack("S48 L6", map { $_ + 0 } @ARGV)' -- "$@"
}
record 2026 12 2 15 13 44 15 0  2026 12 2 15 14 2 9 250  2026 11 1 30 8 0 0 0 \
    2026 12 2 1 10 3 4 0  2026 12 4 3 19 30 0 0  2026 12 4 3 19 30 12 0 \
    93784005 1500 7260 42 3 1 >first.bin
record 2025 3 1 17 1 2 3 4  2025 4 2 22 5 6 7 8  2024 2 4 29 9 10 11 12 \
    2024 3 5 1 13 14 15 16  2023 7 6 8 17 18 19 20  2023 8 2 15 21 22 23 24 \
    1 2 3 4 5 6 >second.bin
for name in first second; do
    [ "$(wc -c <"$name.bin")" -eq "$record_size" ] ||
        { echo "$name.bin is no record of $record_size bytes: the records here need the type's new fields" >&2; exit 1; }
done

# What the native program shows for each record read from a plain file.
for name in first second; do
    mkdir "reference-$name"
    cp "$name.bin" "reference-$name/vexmoor_stat.dat"
    (cd "reference-$name" && "$native" >"../$name.expected")
done
cmp -s first.expected second.expected && { echo "the two records give one report" >&2; exit 1; }

# Wine does not wait for a Linux program that a Windows program starts, so the controller runs
# wine's find.exe, which reads its standard input until the end, and this script runs the native
# program meanwhile and then closes that input.
controller_pid=""
start_controller() {
    rm -f vexmoor_stat.dat hold
    mkfifo hold
    "$runner" "$prefix" "$controller" "$@" find.exe vxstats-holds-the-record <hold >controller.out &
    controller_pid=$!
    exec 3>hold
    tries=0
    until cmp -s vexmoor_stat.dat ../first.bin || cmp -s vexmoor_stat.dat ../second.bin; do
        tries=$((tries + 1))
        [ $tries -lt 300 ] || { echo "the controller never wrote its record" >&2; exit 1; }
        sleep 0.1
    done
}
stop_controller() {
    exec 3>&-
    wait "$controller_pid" || true
}

mkdir live && cd live
echo "== the record held still"
start_controller --on-disk ../first.bin
"$native" >still.out
stop_controller
cmp still.out ../first.expected

echo "== the whole record replaced every millisecond"
runs=200
start_controller --alternate ../second.bin 1 --on-disk ../first.bin
i=0
while [ $i -lt $runs ]; do
    "$native" >out.$i
    i=$((i + 1))
done
stop_controller
first=0 second=0 i=0
while [ $i -lt $runs ]; do
    if cmp -s out.$i ../first.expected; then
        first=$((first + 1))
    elif cmp -s out.$i ../second.expected; then
        second=$((second + 1))
    else
        echo "run $i shows neither record:" >&2
        cat out.$i >&2
        exit 1
    fi
    i=$((i + 1))
done
echo "$first reports of the first record, $second of the second"
[ $first -gt 0 ] && [ $second -gt 0 ]
