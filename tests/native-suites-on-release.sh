#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Builds the native and sanitizer presets of this tree in a fresh Debian system of RELEASE
# (scripts/debian-chroot; as root) and runs both suites there, the hostile environments and the
# fuzzers included: so the program that RELEASE's package carries is tested with that release's
# compilers and ICU, whose data and defaults differ from one release to the next. The builds go
# through a compiler cache kept in VXSTATS_COMPILER_CACHE (/var/cache/vxstats-ccache).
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
# The system's compiler cache stays on the host between runs (500 MB at most for each release), its
# files written with modes of its own, and is used only when root alone can have written it.
compiler_cache=${VXSTATS_COMPILER_CACHE:-/var/cache/vxstats-ccache}/$1
"$root/scripts/trusted-cache" "$compiler_cache"
"$chroot" run "$("$chroot" image "$1" test)" --bind "$work:/work" --bind "$compiler_cache:/ccache" \
    -- env CCACHE_DIR=/ccache CCACHE_MAXSIZE=500M CCACHE_UMASK=022 \
    /work/src/tests/debian/native-suites.sh /work/src
