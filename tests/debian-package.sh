#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Checks the Debian package as Debian does: lintian reports no error, no warning and no hardening
# tag; and the manual page, in the .deb and in the tar.gz, renders without a warning.
# Usage: debian-package.sh DIST-FOLDER
set -eu
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

deb=$(ls "$dist"/vxstats_*.deb)
lintian -I "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian reports errors or warnings"
grep -E 'hardening-' "$work/lintian.txt" && fail "lintian reports missing hardening"

dpkg-deb -x "$deb" "$work/deb"
mkdir "$work/tar"
tar -xzf "$dist"/vxstats-*-linux-*.tar.gz -C "$work/tar"
for page in "$work/deb/usr/share/man/man1/vxstats.1.gz" "$work"/tar/*/share/man/man1/vxstats.1.gz; do
    [ -f "$page" ] || fail "no manual page at $page"
    zcat "$page" | groff -ww -man -Tutf8 -z 2>"$work/groff.txt" || fail "groff failed on $page"
    [ ! -s "$work/groff.txt" ] || { cat "$work/groff.txt"; fail "groff warns on $page"; }
    zcat "$page" | grep -q '^\.SH EXIT STATUS' || fail "$page lacks EXIT STATUS"
done
echo "lintian clean, manual page in both packages and clean"
