#!/bin/sh
# Builds the release packages again, from a copy of the tree in another place, and checks that
# each shipped program is the same bytes as in the packages given (made by scripts/package from
# this tree), that none carries a symbol table or debug sections, and that the Windows programs
# have the header flags of a current program. Prints the shipped sizes.
# Usage: reproducible-release.sh DIST-FOLDER
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

elsewhere="$work/a-second-place/further-down/vxstats"
mkdir -p "$elsewhere"
# The working tree as git sees it: tracked files with their changes, and new files not ignored.
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf -) |
    tar -xf - -C "$elsewhere"
"$elsewhere/scripts/package" "$elsewhere/dist" >/dev/null 2>&1 || fail "scripts/package in $elsewhere"

extract() { # DIST NAME: the shipped program NAME out of the packages in DIST
    case $2 in
    native) tar -xzOf "$1"/vxstats-*-linux-*.tar.gz --wildcards '*/bin/vxstats' ;;
    *) unzip -p "$1"/vxstats-*-$2.zip '*/vxstats.exe' ;;
    esac
}

for name in native windows-x86_64 windows-i686; do
    extract "$dist" $name >"$work/$name.1"
    extract "$elsewhere/dist" $name >"$work/$name.2"
    cmp -s "$work/$name.1" "$work/$name.2" || fail "$name differs between the two builds"
    case $name in
    native)
        readelf -S "$work/$name.1" | grep -qE '\.symtab|\.debug_' && fail "$name has symbols or debug sections"
        ;;
    *)
        objdump=${name#windows-}-w64-mingw32-objdump
        $objdump -h "$work/$name.1" | grep -q '\.debug' && fail "$name has debug sections"
        $objdump -t "$work/$name.1" | grep -q 'no symbols' || fail "$name has a symbol table"
        flags="DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE"
        [ $name = windows-x86_64 ] && flags="$flags HIGH_ENTROPY_VA"
        for flag in $flags; do
            $objdump -p "$work/$name.1" | grep -qw "$flag" || fail "$name lacks $flag"
        done
        ;;
    esac
    echo "$name: identical in both builds, stripped, $(stat -c %s "$work/$name.1") bytes," \
        "sha256 $(sha256sum <"$work/$name.1" | cut -c1-16)..."
done
