#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Builds the native and sanitizer presets of this tree in a fresh Debian system of RELEASE
# (scripts/debian-chroot; as root) and runs both suites there, the hostile environments and the
# fuzzers included: so the program that RELEASE's package carries is tested with that release's
# compilers and ICU, whose data and defaults differ from one release to the next.
# Usage: native-suites-on-release.sh RELEASE
set -eu
[ $# -eq 1 ] || { echo "usage: $0 RELEASE" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
chroot=$root/scripts/debian-chroot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
# The tree as it is, without its build trees and packages: the system builds its own.
mkdir "$work/src"
tar -C "$root" --exclude=./.git --exclude=./build --exclude=./dist -cf - . | tar -C "$work/src" -xf -
"$chroot" run "$("$chroot" image "$1" test)" --bind "$work:/work" -- \
    /work/src/tests/debian/native-suites.sh /work/src
