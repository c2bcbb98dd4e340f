#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# The baseline program writes to standard output the bytes that vxstats writes there, so that the
# whole-process benchmark compares like with like: for the benchmark's record, for no file at all
# (both create the empty record), and for a record with an unset stamp, a date the locale cannot
# render, and durations of one unit, of none and beyond 32 bits of milliseconds.
# Usage: same-output.sh VXSTATS BASELINE FULL-RECORD
set -eu
program=$1
baseline=$2
full=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Bytes written into a copy of the full record at an offset (octal escapes, as printf takes them).
put() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
cp "$full" "$work/mixed.dat"
put "$work/mixed.dat" 16 '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000'
put "$work/mixed.dat" 34 '\015\000'                  # the longest session opened in month 13
put "$work/mixed.dat" 96 '\140\352\000\000'          # 60000 ms: one minute
put "$work/mixed.dat" 100 '\000\000\000\000'         # no time
put "$work/mixed.dat" 104 '\377\377\377\377'         # 4294967295 s

failed=0
for record in "$full" none "$work/mixed.dat"; do
    for name in program baseline; do
        rm -rf "$work/$name" && mkdir "$work/$name"
        [ "$record" = none ] || cp "$record" "$work/$name/vexmoor_stat.dat"
    done
    (cd "$work/program" && LC_ALL=C "$program" >out.txt)
    (cd "$work/baseline" && LC_ALL=C "$baseline" >out.txt)
    # What each record is for is in vxstats' report, or the comparison proves nothing.
    case $record in
    none) shows='Total TX time:		0$' ;;
    *mixed.dat) shows='Last closed time:		N/A$|:	2026-13-30  8:00:00 AM$|:	1 minute $|:	0$|49710 days' ;;
    *) shows='Total TX time:		2 hours 1 minute $' ;;
    esac
    wanted=$(printf '%s
' "$shows" | tr '|' '
' | wc -l)
    if [ "$(grep -cE "$shows" "$work/program/out.txt")" -lt "$wanted" ]; then
        echo "FAIL: vxstats' report for $record lacks what the record is for ($shows):"
        cat "$work/program/out.txt"
        failed=1
        continue
    fi
    if ! cmp -s "$work/program/out.txt" "$work/baseline/out.txt"; then
        echo "FAIL: for $record the baseline writes otherwise than vxstats:"
        diff "$work/program/out.txt" "$work/baseline/out.txt" || true
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "the baseline writes what vxstats writes, for all three records"
exit "$failed"
