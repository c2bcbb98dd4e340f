#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Unpacks a Windows zip into a fresh folder and runs its program from there under wine, as a user
# who downloaded it would, in every end-to-end and version-information test that the build's own
# program passes: the CTest entries e2e_test* and version_info_test of the build tree of PRESET
# (windows or windows-i686, configured with its tests), each with its own locale and filter, in
# the tree's prefix made afresh, with VX_PROGRAM naming the unpacked program. As root they run in
# a mount namespace of their own, so that the read-only bind mount one test makes goes with it.
# Usage: packaged-program.sh ZIP PRESET
set -eu
[ $# -eq 2 ] || { echo "usage: $0 ZIP PRESET" >&2; exit 2; }
zip=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM

mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
VX_PROGRAM=$(ls "$work"/unpacked/vxstats-*/vxstats.exe)
export VX_PROGRAM
cd "$root"
set -- ctest --preset "$2" --no-tests=error -R '^(e2e_test.*|version_info_test)$'
if [ "$(id -u)" -eq 0 ]; then
    unshare -m sh -c 'mount -t tmpfs tmpfs /dev/shm && exec "$@"' sh "$@" >"$work/ctest.txt" 2>&1
else
    "$@" >"$work/ctest.txt" 2>&1
fi || { cat "$work/ctest.txt"; exit 1; }
grep -E 'tests passed|Total Test time' "$work/ctest.txt"
