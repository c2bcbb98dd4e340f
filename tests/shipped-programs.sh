#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Every shipped program passes the end-to-end suite that the build's programs pass, run where its
# users run it and against the program as shipped, not the build tree's (as Debian's autopkgtest
# tries what is installed). Each program's version block is read from its file too.
# - Linux, in fresh Debian systems made from Debian's packages (scripts/debian-chroot; as root):
#   the tar.gz's program on Debian 12 and 13, which have no ICU, and each .deb's program as apt
#   installs it on a system of its own release (tests/debian/shipped-suite.sh): the whole native
#   suite (tests/e2e_test.cpp), whose locale case shows the dates in four locales beside C. Its
#   test programs are built for each release in a clean build system of it, with that release's
#   compiler, GoogleTest and ICU linked in (tests/debian/build-suite.sh), into
#   build/shipped-suite-RELEASE.
# - Windows: each zip's program, unpacked into a fresh folder, under wine in a fresh prefix, in
#   every CTest entry of the end-to-end and version-information tests that its build's suite
#   passes, with their locales and filters (tests/packaged-program.sh; the windows and
#   windows-i686 build trees, configured with their tests, as scripts/test leaves them).
# Left out, the one case of the build's suites that runs a program but cannot try a shipped one:
# linux_host (the windows preset), which runs the native build's program beside the controller
# under wine: no zip holds a native program, and the tar.gz's is tried by the same cases above.
# Usage: shipped-programs.sh DIST-FOLDER   (after scripts/package)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "$1")
work=$(mktemp -d)
windows=""
# The Windows part runs in a session of its own, ended with everything it started.
trap '[ -z "$windows" ] || kill -TERM -- "-$windows" 2>/dev/null; rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }
chroot=$root/scripts/debian-chroot

# The zips' programs under wine wait mostly on wine, the Linux systems mostly on their builds and
# the package archive: so both run at once, the Windows part's output shown when it has ended.
setsid sh -c 'for arch in x86_64 i686; do
    preset=windows
    [ "$arch" = x86_64 ] || preset=windows-$arch
    echo "== the program of the $arch zip, under wine"
    "$1/tests/packaged-program.sh" "$2"/vxstats-*-windows-$arch.zip "$preset" || exit 1
done' sh "$root" "$dist" >"$work/windows.txt" 2>&1 </dev/null &
windows=$!

cp "$dist"/vxstats_*.deb "$dist"/vxstats-*-linux-*.tar.gz "$root/tests/debian/shipped-suite.sh" \
    "$root/docs/design.md" "$work/"
tar=$(cd "$work" && ls vxstats-*-linux-*.tar.gz)
for entry in bookworm:12 trixie:13; do
    release=${entry%:*}
    suite=/vxstats/build/shipped-suite-$release
    deb=$(cd "$work" && ls vxstats_*~deb"${entry#*:}"_*.deb) || fail "no .deb for $release"
    echo "== the suite for Debian $release, built there"
    "$chroot" run "$("$chroot" image "$release" build)" --bind "$root:/vxstats" -- \
        /vxstats/tests/debian/build-suite.sh /vxstats "$suite"
    "$chroot" run "$("$chroot" image "$release" plain)" --ro "$work:/test" \
        --ro "$root/build/shipped-suite-$release:$suite" -- \
        /test/shipped-suite.sh "$suite" "/test/$tar" "/test/$deb"
done

status=0
wait "$windows" || status=$?
windows=""
cat "$work/windows.txt"
[ "$status" -eq 0 ] || fail "a zip's program under wine"
