#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Tries a Linux package as a new user would, inside a fresh Debian system (run there by
# tests/debian-package.sh, with the packages and a sample record in /test):
#   deb PACKAGE [OLDER-PACKAGE OLDER-RELEASE]
#       `apt-get install ./PACKAGE` pulls in what it needs from Debian, the program shows the
#       record, and purging the package and what it pulled in leaves the system's files as they
#       were. With an older release's package: on this release with that one installed from the
#       older release's archive, as after an upgrade of Debian, installing PACKAGE upgrades it,
#       and that too shows the record and purges cleanly.
#   tar TAR.GZ
#       on a system with no ICU, the program unpacked from the tar.gz shows the record, started
#       from another folder, and needs no library the system lacks.
set -eu
fail() { echo "FAIL: $*"; exit 1; }
export DEBIAN_FRONTEND=noninteractive

# show PROGRAM: the program reads the sample record from the folder it starts in and reports it
show() {
    rm -rf /tmp/record && mkdir /tmp/record
    cp /test/record.dat /tmp/record/vexmoor_stat.dat
    (cd /tmp/record && "$1") >/tmp/shown.txt 2>&1 || { cat /tmp/shown.txt; fail "$1 failed"; }
    grep -q 'Last opened time:.*Tuesday, December 15, 2026  1:44:15 PM' /tmp/shown.txt &&
        grep -q 'QSO count:.*42' /tmp/shown.txt ||
        { cat /tmp/shown.txt; fail "$1 did not show the record"; }
    version=$(dpkg-query -W -f='${Version}' vxstats 2>/dev/null || echo unpacked)
    echo "$1 ($version) shows the record"
}

# The system's files by name, less those that apt and dpkg keep for themselves.
files() {
    find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /run -o -path /var/log \
        -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg \) -prune -o -print |
        sort
}

# purged: vxstats and what it pulled in are gone, dpkg keeps nothing of it, and no file is left
purged() {
    apt-get purge -y -q --autoremove vxstats >/tmp/apt.log 2>&1 ||
        { cat /tmp/apt.log; fail "purge"; }
    ! dpkg-query -W vxstats >/dev/null 2>&1 || fail "dpkg still knows vxstats after the purge"
    files >/tmp/after.txt
    diff /tmp/before.txt /tmp/after.txt || fail "the purge left the system changed (above)"
    echo "purged: the system's files are as before"
}

install() {
    apt-get install -y -q --no-install-recommends "$1" >/tmp/apt.log 2>&1 ||
        { cat /tmp/apt.log; fail "apt-get install $1"; }
}

case ${1:-} in
deb)
    files >/tmp/before.txt
    install "$2"
    show /usr/bin/vxstats
    purged
    [ $# -eq 4 ] || exit 0
    older=$3
    echo "deb http://deb.debian.org/debian $4 main" >/etc/apt/sources.list.d/older.list
    apt-get update -q >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt-get update"; }
    install "$older"
    show /usr/bin/vxstats
    wanted=$(dpkg-deb -f "$2" Version) was=$(dpkg-deb -f "$older" Version)
    # An upgrade of Debian takes the newer release's package only if its version sorts after.
    dpkg --compare-versions "$wanted" gt "$was" || fail "$wanted does not sort after $was"
    install "$2"
    [ "$(dpkg-query -W -f='${Version}' vxstats)" = "$wanted" ] || fail "$2 did not upgrade $was"
    show /usr/bin/vxstats
    rm /etc/apt/sources.list.d/older.list
    purged
    ;;
tar)
    ! ls /usr/lib/*/libicu* >/dev/null 2>&1 || fail "ICU is installed"
    mkdir /tmp/unpacked
    tar -xzf "$2" -C /tmp/unpacked
    program=$(ls /tmp/unpacked/*/bin/vxstats)
    ! ldd "$program" | grep 'not found' || fail "the program needs what the system lacks"
    show "$program"
    ;;
*)
    echo "usage: $0 deb PACKAGE [OLDER-PACKAGE OLDER-RELEASE] | tar TAR.GZ" >&2
    exit 2
    ;;
esac
