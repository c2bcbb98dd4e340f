#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# The caches the tests keep between runs are used only when root alone can have written them
# (scripts/trusted-cache): each case plants a cache as another account could leave it (owned by
# that account, or writable by a group or all, at any level) and checks that it is made afresh
# with a line that says why, or refused when a folder above it is loose, and that one root alone
# wrote is kept. Then the same through their users: a 32-bit wine prefix copy planted in the
# runner's cache is not restored (tests/wine/run-under-wine, with a stand-in wine that fails
# whatever it is asked, so that the copy is all it can take), and a Debian system's tarball
# planted in its cache is made again (scripts/debian-chroot, with a stand-in mmdebstrap).
# As root, with the account "nobody".
# Usage: trusted-caches.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: the cases give files to another account"
chmod 755 "$work"
cases=0

# plant CASE FOLDER: FOLDER (a cache holding the file "kept"), left as CASE says
plant() {
    mkdir -p "$2/inner"
    echo planted >"$2/inner/kept"
    case $1 in
    trusted) ;;
    folder-owner) chown nobody "$2" ;;
    folder-group) chmod 775 "$2" ;;
    file-owner) chown nobody "$2/inner/kept" ;;
    file-other) chmod 646 "$2/inner/kept" ;;
    inner-folder) chmod 777 "$2/inner" ;;
    link-owner) ln -s /etc "$2/inner/link" && chown -h nobody "$2/inner/link" ;;
    above-group) chmod 775 "$(dirname "$2")" ;;
    above-sticky) chmod 1777 "$(dirname "$2")" ;;
    esac
}
# loose_premise CASE FOLDER: that the planting took: some level is another's or writable by others
loose_premise() {
    case $1 in trusted | above-sticky) return 0 ;; esac
    find "$(dirname "$2")" \( ! -uid 0 -o ! -type l -perm /022 \) -print | grep -q . ||
        fail "$1: the planted cache is root's alone"
}

# CASE  WHAT THE HELPER DOES (kept | afresh | refused)
while read -r case expected; do
    cache=$work/$case/above/cache
    mkdir -p "$work/$case/above"
    plant "$case" "$cache"
    loose_premise "$case" "$cache"
    status=0
    "$root/scripts/trusted-cache" "$cache" 2>"$work/said" || status=$?
    said=$(cat "$work/said")
    case $expected in
    kept)
        [ $status -eq 0 ] && [ -z "$said" ] && [ -f "$cache/inner/kept" ] ||
            fail "$case: a cache root alone wrote was not kept as it was: $said"
        ;;
    afresh)
        [ $status -eq 0 ] && [ ! -e "$cache/inner" ] || fail "$case: the planted cache was used"
        [ "$(stat -c '%u %a' "$cache")" = "0 755" ] || fail "$case: not made afresh with mode 755"
        [ "$(echo "$said" | wc -l)" -eq 1 ] && echo "$said" | grep -q "afresh: $cache" ||
            fail "$case: no one line that says why: $said"
        ;;
    refused)
        [ $status -ne 0 ] && [ -f "$cache/inner/kept" ] ||
            fail "$case: a cache under a loose folder was not refused"
        echo "$said" | grep -q "not used as a cache: $(dirname "$cache") is writable" ||
            fail "$case: no line that says why: $said"
        ;;
    esac
    cases=$((cases + 1))
done <<'TABLE'
trusted       kept
above-sticky  kept
folder-owner  afresh
folder-group  afresh
file-owner    afresh
file-other    afresh
inner-folder  afresh
link-owner    afresh
above-group   refused
TABLE
# A missing cache and the folder above it are made with mode 755, whatever the umask.
(umask 000 && "$root/scripts/trusted-cache" "$work/made/above/cache")
[ "$(stat -c %a "$work/made/above" "$work/made/above/cache" | sort -u)" = 755 ] ||
    fail "a missing cache was made with the umask's mode"
echo "trusted-cache: $((cases + 1)) cases, a cache others could write made afresh or refused"

# The 32-bit wine runner: a stand-in wine whose every command fails, so that --init can only
# take a copy or fail to make a prefix. The copy is named as the runner names it.
fake=$work/wine32
mkdir -p "$fake/bin"
printf '#!/bin/sh\nexit 1\n' >"$fake/bin/wine"
cp "$fake/bin/wine" "$fake/bin/wineserver"
chmod 755 "$fake/bin/wine" "$fake/bin/wineserver"
echo "wine32_8.0~repack-4_i386.deb" >"$fake/.packages"
touch "$fake/.complete"
name=$(cat "$root/tests/wine/run-under-wine" "$fake/.packages" | sha256sum | cut -c 1-16)
for case in trusted folder-owner file-other; do
    cache=$work/prefixes-$case
    mkdir -p "$cache/$name"
    touch "$cache/$name/.made"
    printf '[Software\\\\Wine\\\\DllOverrides]\n"user32"="native"\n' >"$cache/$name/user.reg"
    case $case in
    folder-owner) chown -R nobody "$cache/$name" ;;
    file-other) chmod 666 "$cache/$name/user.reg" ;;
    esac
    loose_premise "$case" "$cache/$name/user.reg"
    VX_WINE32_ROOT=$fake VX_WINE_PREFIX_CACHE=$cache \
        "$root/tests/wine/run-under-wine" "$work/prefix-$case" --init >/dev/null 2>"$work/said" &&
        fail "$case: the stand-in wine started a session"
    if [ $case = trusted ]; then
        [ -f "$work/prefix-$case/user.reg" ] && grep -q "is a copy of $cache/$name" "$work/said" ||
            fail "the runner took no copy root alone wrote: the case misses its name"
    else
        [ ! -e "$work/prefix-$case/user.reg" ] && [ ! -e "$cache/$name" ] ||
            fail "$case: the runner used or kept a planted prefix copy"
        grep -q "afresh: $cache/$name" "$work/said" || fail "$case: the runner said not why"
    fi
done
echo "run-under-wine: a planted prefix copy is removed, never restored"

# The Debian systems: a stand-in mmdebstrap writes "made" as the tarball.
mkdir "$work/bin"
printf '#!/bin/sh\nfor last; do :; done\necho made >"$last"\n' >"$work/bin/mmdebstrap"
chmod 755 "$work/bin/mmdebstrap"
chroots=$work/chroots
image() {
    VXSTATS_CHROOT_CACHE=$chroots PATH="$work/bin:$PATH" "$root/scripts/debian-chroot" image \
        bookworm plain 2>"$work/said"
}
tarball=$(image)
[ "$(cat "$tarball")" = made ] || fail "debian-chroot did not make the system with mmdebstrap"
echo planted >"$tarball"
[ "$(image)" = "$tarball" ] && [ "$(cat "$tarball")" = planted ] ||
    fail "debian-chroot did not keep a system root alone wrote"
chown nobody "$tarball"
[ "$(stat -c %U "$tarball")" = nobody ] || fail "the tarball could not be given to nobody"
[ "$(image)" = "$tarball" ] && [ "$(cat "$tarball")" = made ] ||
    fail "debian-chroot kept a system that another account owns"
grep -q "afresh: $chroots" "$work/said" || fail "debian-chroot said not why it made it again"
echo "debian-chroot: a planted system is made again"
