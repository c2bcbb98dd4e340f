#!/bin/sh
# Builds the release packages twice, from two copies of the tree in two different places, and
# checks that each shipped program is the same bytes both times, that none carries a symbol
# table or debug sections, and that the Windows programs have the header flags of a current
# program. Prints the shipped sizes.
# Usage: reproducible-release.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

first="$work/one/vxstats"
second="$work/a-second-place/further-down/vxstats"
for tree in "$first" "$second"; do
    mkdir -p "$tree"
    # The working tree as git sees it: tracked files with their changes, and new files not ignored.
    (cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - ) |
        tar -xf - -C "$tree"
    "$tree/scripts/package" "$tree/dist" >/dev/null 2>&1 || fail "scripts/package in $tree"
done

extract() { # TREE NAME: the shipped program NAME out of TREE's packages
    case $2 in
    native) tar -xzOf "$1"/dist/vxstats-*-linux-*.tar.gz --wildcards '*/bin/vxstats' ;;
    *) unzip -p "$1"/dist/vxstats-*-$2.zip '*/vxstats.exe' ;;
    esac
}

for name in native windows-x86_64 windows-i686; do
    extract "$first" $name >"$work/$name.1"
    extract "$second" $name >"$work/$name.2"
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
