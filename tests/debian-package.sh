#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Checks the Linux packages as Debian and their users would, each in fresh Debian systems made
# from Debian's packages (scripts/debian-chroot; as root):
# - each release's .deb: its own release's lintian reports no error, no warning and no hardening
#   tag; on a fresh system of that release it installs, shows a record and purges cleanly, and
#   the newer release's package upgrades the older one's (tests/debian/in-system.sh);
# - the tar.gz shows a record on a fresh system of each release, which has no ICU;
# - the manual page, in every package, renders without a warning.
# Usage: debian-package.sh DIST-FOLDER
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }
chroot=$root/scripts/debian-chroot
# Oldest first: each release's package is tried as an upgrade of the one before.
releases="bookworm:12 trixie:13"

# The sample record: opened Tuesday 15 December 2026 13:44:15, 42 QSOs.
python3 -c 'import struct, sys
record = bytearray(120)
record[0:16] = struct.pack("<8H", 2026, 12, 2, 15, 13, 44, 15, 0)
record[108:112] = struct.pack("<I", 42)
sys.stdout.buffer.write(record)' >"$work/record.dat"
cp "$dist"/vxstats_*.deb "$dist"/vxstats-*-linux-*.tar.gz "$root/tests/debian/in-system.sh" "$work/"
# in_system RELEASE ARG...: tests/debian/in-system.sh ARG... on a fresh system of RELEASE
in_system() {
    release=$1
    shift
    "$chroot" run "$("$chroot" image "$release" plain)" --ro "$work:/test" -- \
        /test/in-system.sh "$@"
}

older=""
for entry in $releases; do
    release=${entry%:*}
    deb=$(cd "$work" && ls vxstats_*~deb"${entry#*:}"_*.deb) || fail "no .deb for $release"
    echo "== $deb on Debian $release"
    "$chroot" run "$("$chroot" image "$release" build)" --ro "$work:/test" -- \
        lintian -I "/test/$deb" >"$work/lintian.txt" 2>&1 || true
    cat "$work/lintian.txt"
    grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian reports errors or warnings"
    grep -E 'hardening-' "$work/lintian.txt" && fail "lintian reports missing hardening"
    echo "lintian ($release): clean"
    if [ -n "$older" ]; then
        in_system "$release" deb "/test/$deb" "/test/${older#*=}" "${older%=*}"
    else
        in_system "$release" deb "/test/$deb"
    fi
    older="$release=$deb"
    tar=$(cd "$work" && ls vxstats-*-linux-*.tar.gz)
    echo "== $tar on Debian $release, with no ICU"
    in_system "$release" tar "/test/$tar"
    dpkg-deb -x "$work/$deb" "$work/deb-$release"
done

mkdir "$work/tar"
tar -xzf "$work"/vxstats-*-linux-*.tar.gz -C "$work/tar"
for page in "$work"/deb-*/usr/share/man/man1/vxstats.1.gz \
    "$work"/tar/*/share/man/man1/vxstats.1.gz; do
    [ -f "$page" ] || fail "no manual page at $page"
    zcat "$page" | groff -ww -man -Tutf8 -z 2>"$work/groff.txt" || fail "groff failed on $page"
    [ ! -s "$work/groff.txt" ] || { cat "$work/groff.txt"; fail "groff warns on $page"; }
    zcat "$page" | grep -q '^\.SH EXIT STATUS' || fail "$page lacks EXIT STATUS"
done
echo "manual page in every package and clean"
