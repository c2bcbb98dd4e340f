#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# The test command (scripts/test) as a new user runs it on a fresh Debian machine of RELEASE, from
# any Debian 12 or 13 host, as root: in a system made from Debian's packages with nothing but apt
# in it (scripts/debian-chroot's "plain"), unpacked on disk, from a clean clone of this checkout's
# HEAD in /root/vxstats. The system runs in a mount and PID namespace of its own, with a /proc of
# its own, the host's /dev and /sys bound in and a /dev/shm of its own; the test command installs
# its packages there, builds there and makes its own Debian systems there. Nothing of the host's
# caches is used. The system is removed afterwards; with --keep DIR it is made in DIR the first
# time and used again by each later run (its packages, Debian systems, wine prefix and compiler
# caches in place: a run with caches), every run from a new clone.
# Usage: in-fresh-debian.sh [--keep DIR] bookworm|trixie [--native | --no-release]
set -eu
usage() {
    echo "usage: $0 [--keep DIR] bookworm|trixie [--native | --no-release]" >&2
    exit 2
}
keep=""
if [ "${1:-}" = --keep ]; then
    [ $# -ge 2 ] || usage
    keep=$2
    shift 2
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
release=$1
shift
case $release in bookworm | trixie) ;; *) usage ;; esac
case ${1:-} in "" | --native | --no-release) ;; *) usage ;; esac
[ "$(id -u)" -eq 0 ] || { echo "$0: the system is made and entered as root" >&2; exit 1; }
root=$(cd "$(dirname "$0")/.." && pwd)
started=$(date +%s)

# A file in the system's root marks a folder this script made, the only kind it removes.
marker=.vxstats-fresh-system
inside=""
if [ -n "$keep" ]; then
    system=$(realpath -m "$keep")
    if [ -e "$system" ] && [ ! -f "$system/$marker" ] && [ -n "$(ls -A "$system")" ]; then
        echo "$0: $system holds something else than a system made here; name a new folder" >&2
        exit 1
    fi
else
    system=$(mktemp -d "${TMPDIR:-/var/tmp}/vxstats-$release.XXXXXX")
    # The mounts are the namespace's alone, so removing the folder never reaches the host's /dev.
    trap '[ -z "$inside" ] || kill -KILL "$inside" 2>/dev/null; wait; rm -rf --one-file-system "$system"' EXIT
fi
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
if [ ! -f "$system/$marker" ]; then
    tarball=$("$root/scripts/debian-chroot" image "$release" plain)
    echo "in-fresh-debian: unpacking a fresh $release system into $system"
    mkdir -p "$system"
    tar -C "$system" -xf "$tarball"
    touch "$system/$marker"
fi
rm -rf "$system/root/vxstats"
git clone --quiet --no-hardlinks "$root" "$system/root/vxstats"
echo "in-fresh-debian: scripts/test $* from a clean clone of $(git -C "$root" rev-parse --short HEAD)"

# The namespaces' first process is killed when unshare ends (--kill-child), and with it every
# process of the run; unshare is killed when this script ends (the parent-death signal).
setpriv --pdeathsig KILL unshare --mount --propagation private --pid --fork --kill-child sh -c '
    set -eu
    system=$1
    shift
    # The root a mount point, as on a machine: unshare --mount changes the propagation of the
    # root, and the test command and the Debian systems it enters take namespaces of their own.
    mount --bind "$system" "$system"
    mount -t proc proc "$system/proc"
    mount --rbind /dev "$system/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$system/dev/shm"
    mount --rbind /sys "$system/sys"
    cp /etc/resolv.conf "$system/etc/resolv.conf"
    exec chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 sh -c "cd /root/vxstats && exec scripts/test \"\$@\"" sh "$@"
' sh "$system" "$@" </dev/null &
inside=$!
status=0
wait "$inside" || status=$?
inside=""
elapsed=$(($(date +%s) - started))
echo "in-fresh-debian: scripts/test $* in a fresh $release system ended with status $status after $((elapsed / 60)) min $((elapsed % 60)) s"
exit "$status"
