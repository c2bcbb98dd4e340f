#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Builds the release packages again, from a copy of the tree in another place, at another time
# and with a caller's environment full of build variables, and checks that every package and
# SHA256SUMS are the same bytes as those given (made by scripts/package from this tree), that no
# shipped program carries a symbol table or debug sections, and that the Windows programs have the
# header flags of a current program. Prints the shipped sizes.
# Usage: reproducible-release.sh DIST-FOLDER
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }

elsewhere="$work/a-second-place/further-down/vxstats"
mkdir -p "$elsewhere"
# The working tree as git sees it: tracked files with their changes, and new files not ignored.
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf -) |
    tar -xf - -C "$elsewhere"
# The copy is no git checkout: it takes the commit's time as this tree's package command did, and
# the Debian systems that built its Linux packages, however old they have grown since. It is
# built from a caller's environment that would change every Windows program and zip were it let
# in: a compiler launcher and compilers first on PATH that add options, flags for the compilers
# and the linker, and zip's options. (CXXFLAGS=-DX would stop the build: a header names an X.)
mkdir "$work/bin"
printf '#!/bin/sh\nexec "$@" -fno-inline\n' >"$work/bin/launcher"
for compiler in x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++-posix; do
    printf '#!/bin/sh\nexec %s "$@" -fno-inline\n' "$(command -v $compiler)" >"$work/bin/$compiler"
done
chmod 755 "$work"/bin/*
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)} \
    VXSTATS_CHROOT_DAYS=100000 PATH="$work/bin:$PATH" \
    CMAKE_CXX_COMPILER_LAUNCHER="$work/bin/launcher" \
    CMAKE_C_COMPILER_LAUNCHER="$work/bin/launcher" \
    CXXFLAGS=-fno-omit-frame-pointer CFLAGS=-fno-omit-frame-pointer CPPFLAGS=-DX \
    LDFLAGS=-Wl,--build-id ZIPOPT=-0 \
    "$elsewhere/scripts/package" "$elsewhere/dist" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log"; fail "scripts/package in $elsewhere"; }
diff "$dist/SHA256SUMS" "$elsewhere/dist/SHA256SUMS" ||
    fail "the two builds' packages differ (SHA256SUMS above)"
(cd "$elsewhere/dist" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"
echo "packages and SHA256SUMS: identical in both builds ($(wc -l <"$dist/SHA256SUMS") packages)"

extract() { # DIST NAME: the shipped program NAME out of the packages in DIST
    case $2 in
    linux) tar -xzOf "$1"/vxstats-*-linux-*.tar.gz --wildcards '*/bin/vxstats' ;;
    deb*) dpkg-deb --fsys-tarfile "$1"/vxstats_*~$2_*.deb | tar -xOf - ./usr/bin/vxstats ;;
    *) unzip -p "$1"/vxstats-*-$2.zip '*/vxstats.exe' ;;
    esac
}

for name in linux deb12 deb13 windows-x86_64 windows-i686; do
    extract "$dist" $name >"$work/$name.1"
    extract "$elsewhere/dist" $name >"$work/$name.2"
    cmp -s "$work/$name.1" "$work/$name.2" || fail "$name differs between the two builds"
    case $name in
    linux | deb*)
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
