#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Runs the end-to-end suites against the shipped Linux programs inside a fresh Debian system
# (from tests/shipped-programs.sh, with the packages and design.md's inventory in /test and the
# test programs built for this release in SUITE, tests/debian/build-suite.sh): first the tar.gz's
# program, unpacked on the system as it was installed, which has no ICU; then the .deb's,
# installed with apt. Each program's version block is read from its file, and the whole
# end-to-end, library-input and read-inventory suites run against it.
# Usage: shipped-suite.sh SUITE TAR.GZ PACKAGE
set -eu
fail() { echo "FAIL: $*"; exit 1; }
[ $# -eq 3 ] || { echo "usage: $0 SUITE TAR.GZ PACKAGE" >&2; exit 2; }
suite=$1
export DEBIAN_FRONTEND=noninteractive

install() {
    apt-get install -y -q --no-install-recommends "$1" >/tmp/apt.log 2>&1 ||
        { cat /tmp/apt.log; fail "apt-get install $1"; }
}

# try WHAT PROGRAM: the version block read from PROGRAM and the whole end-to-end suite against
# it, as root (whose cases run it as the user nobody too); none may be skipped.
try() {
    echo "== the $1's program, $2, on Debian $(cat /etc/debian_version)"
    for run in "version_info_test --gtest_filter=VersionInfo.CarriesEveryStringInTheUsEnglishTable" \
        e2e_test library_inputs_test read_inventory_test; do
        # shellcheck disable=SC2086 # the test program and its filter are words
        VX_PROGRAM=$2 VX_INVENTORY=/test/design.md "$suite"/tests/$run --gtest_brief=1 \
            >/tmp/suite.txt 2>&1 ||
            { cat /tmp/suite.txt; fail "the $1's program fails ${run%% *}"; }
        ! grep -q 'SKIPPED' /tmp/suite.txt || { cat /tmp/suite.txt; fail "${run%% *} skipped a case"; }
        grep 'PASSED' /tmp/suite.txt
    done
}

# The one case that takes the version block out of a copy of the program does so with objcopy;
# the read inventory's traces its runs with strace; the library inputs' mounts in a namespace.
install binutils
install strace
install mount
! ls /usr/lib/*/libicu* >/dev/null 2>&1 || fail "ICU is installed"
mkdir /tmp/unpacked
tar -xzf "$2" -C /tmp/unpacked
try tar.gz "$(ls /tmp/unpacked/*/bin/vxstats)"
install "$3"
try .deb /usr/bin/vxstats
