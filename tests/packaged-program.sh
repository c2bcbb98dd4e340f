#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Unpacks a Windows zip into a fresh folder and runs the program from there under wine, in a
# fresh prefix, as a user who downloaded it would: the end-to-end tests that start it in an empty
# folder and from its own folder by its bare name must see the box and exit code 0. The 32-bit
# zip, with the 32-bit test program, runs with VX_WINE32_ROOT set (see wine/run-under-wine).
# Usage: packaged-program.sh ZIP E2E-TEST-PROGRAM
set -eu
zip=$(realpath "$1")
e2e=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap '"$here/wine/run-under-wine" "$work/prefix" --end || true; rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM

mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
program=$(ls "$work"/unpacked/vxstats-*/vxstats.exe)
"$here/wine/run-under-wine" "$work/prefix" --init
VX_PROGRAM="$program" VX_WINE_TRACE="$work/trace.txt" "$here/wine/run-under-wine" "$work/prefix" \
    "$e2e" --gtest_filter='EndToEnd.CreatesTheMissingFile*:EndToEnd.FindsItsCaptionWhenStartedByName*'
