#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# What the release says it holds, checked against what it holds:
# - each Windows zip carries THIRD-PARTY-NOTICES.txt naming every package whose code its
#   program's link pulled in (the release tree's linker map), and the check is not blind: a map
#   naming one more package fails it;
# - the bill of materials is valid CycloneDX 1.5 to CycloneDX's own validator, and its checksums
#   are the files'; it names as needed by each .deb the packages of its Depends field, and as
#   carried by the tar.gz the packages its notices name; the tar.gz's program needs only the C
#   library (2.34 or later) and GCC's runtime;
# - the tar.gz carries every notice of ICU's own licence file (from ICU's source) for what its
#   program holds of ICU, and the bill gives ICU the licences those name;
# - every file's bill names the toolchain's code its program carries (the .debs' start files
#   too) with the licences of that code's sources, in the versions it was built with (mingw-w64's
#   read from the header of each linked member's source), and the notices of the zips and the
#   tar.gz hold those sources' licence files, exceptions and public-domain statements word for
#   word;
# - signed with a throwaway certificate made here, a program verifies with osslsigncode against
#   that certificate, and with its signature removed it is the unsigned program bit for bit; the
#   unsigned release (this one) has neither signatures nor UNSIGNED-SHA256SUMS.
# Usage: release-contents.sh DIST-FOLDER   (after scripts/package, whose release trees it reads)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
fail() { echo "FAIL: $*"; exit 1; }
metadata=$root/scripts/release-metadata

for arch in x86_64 i686; do
    map=$root/build/release-windows-$arch/vxstats.map
    unzip -q -o "$dist"/vxstats-*-windows-$arch.zip -d "$work/$arch"
    notices=$(ls "$work/$arch"/*/THIRD-PARTY-NOTICES.txt) || fail "the $arch zip has no notices"
    "$metadata" check "$map" "$notices" || fail "the $arch notices miss a component"
    # One more package in the link: the check must see it.
    other=$(ls /usr/lib/gcc/*-w64-mingw32/*-win32/libstdc++.a | head -n 1)
    { cat "$map"; echo " $other(added.o)"; } >"$work/more.map"
    if "$metadata" check "$work/more.map" "$notices" 2>/dev/null; then
        fail "the check missed a package the notices do not name"
    fi
    echo "$arch: the notices name $(grep -c '^Component: ' "$notices") components, all the link holds"
done

bom=$(ls "$dist"/vxstats-*.cdx.json)
# The validator and its pinned packages are installed in the build tree, not the source tree.
validator=$root/build/sbom-validator
mkdir -p "$validator"
cp "$root/tests/sbom/package.json" "$root/tests/sbom/package-lock.json" \
    "$root/tests/sbom/validate.js" "$validator/"
(cd "$validator" && npm ci --no-audit --no-fund --silent >/dev/null) ||
    fail "the CycloneDX validator could not be installed"
node "$validator/validate.js" "$bom" || fail "the bill of materials is not valid"
"$metadata" check-sbom "$bom" "$dist" || fail "the bill's checksums are not the files'"
grep -q "$(basename "$bom")" "$dist/SHA256SUMS" || fail "SHA256SUMS does not list the bill"

# bill_names FILE carries|needs: the packages the bill says FILE carries or needs, one a line
bill_names() {
    python3 - "$bom" "$1" "$2" <<'EOF'
import json, sys
bom, name, relation = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3]
refs = {c["bom-ref"]: c for c in bom["components"]}
if relation == "carries":
    names = [c["name"] for c in refs[name].get("components", [])]
else:
    entry = [d for d in bom["dependencies"] if d["ref"] == name][0]
    names = [refs[ref]["name"] for ref in entry["dependsOn"]]
print("\n".join(sorted(names)))
EOF
}
# Each .deb: the bill names as needed the packages its Depends field names, its release's ICU
# among them.
for deb in "$dist"/vxstats_*.deb; do
    name=$(basename "$deb")
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep . | sort \
        >"$work/depends.txt"
    bill_names "$name" needs >"$work/needs.txt"
    diff "$work/depends.txt" "$work/needs.txt" ||
        fail "the bill's needs of $name are not its Depends"
    grep -q '^libicu[0-9]' "$work/needs.txt" || fail "$name needs no ICU"
    echo "$name: needs $(paste -sd' ' "$work/needs.txt"), as the bill says"
done
# The tar.gz: its program needs no library but the C library and GCC's runtime, and no C library
# newer than 2.34; its notices name every package whose code the bill says it carries, ICU's
# among them.
tar=$(ls "$dist"/vxstats-*-linux-*.tar.gz)
name=$(basename "$tar")
tar -xzf "$tar" -C "$work"
program=$(ls "$work"/vxstats-*-linux-*/bin/vxstats)
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | paste -sd' ' -)
[ "$needed" = "ld-linux-x86-64.so.2 libc.so.6 libgcc_s.so.1 libm.so.6" ] ||
    fail "the tar.gz's program needs $needed"
newest=$(objdump -T "$program" | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -n 1)
[ "$newest" = GLIBC_2.34 ] || fail "the tar.gz's program needs $newest"
notices=$(ls "$work"/vxstats-*-linux-*/share/doc/vxstats/THIRD-PARTY-NOTICES.txt) ||
    fail "the tar.gz has no notices"
bill_names "$name" carries >"$work/carries.txt"
grep -q '^libicu-dev$' "$work/carries.txt" || fail "the bill says the tar.gz carries no ICU"
sed -n 's/^Component: //p' "$notices" | sort | diff "$work/carries.txt" - ||
    fail "the tar.gz's notices are not the packages the bill says it carries"
echo "$name: needs only $needed (up to $newest);" \
    "carries $(paste -sd' ' "$work/carries.txt"), all in its notices"

# ICU in the tar.gz, against ICU's own licence file in the source Debian publishes for the version
# the bill names (its upstream tarball, fetched here with a private apt configuration, which the
# notices' generator never reads): every section that covers code or data of the libraries, all
# but those of files only ICU's build uses, is in the notices word for word, and the bill gives
# ICU the licences those sections' own words state (tests/licence_texts.py: a BSD licence told by
# its conditions, public domain as such), none of Debian's packaging (GPL).
icu_version=$(python3 - "$bom" "$name" <<'PYTHON'
import json, sys
bom = json.load(open(sys.argv[1]))
file = [c for c in bom["components"] if c["bom-ref"] == sys.argv[2]][0]
icu = [c for c in file["components"] if c["name"] == "libicu-dev"][0]
print(icu["version"], icu["purl"].rpartition("distro=debian-")[2], icu["licenses"][0]["expression"],
      sep="|")
PYTHON
)
IFS='|' read -r icu_version icu_release icu_licences <<EOF
$icu_version
EOF
case $icu_release in
12) codename=bookworm ;;
13) codename=trixie ;;
*) fail "the bill names no Debian release for ICU" ;;
esac
# Both supported releases' sources: each Debian package's start files are judged by its own
# release's glibc and GCC.
mkdir -p "$work/apt/lists/partial" "$work/source"
for release in "$codename" bookworm trixie; do
    echo "deb-src http://deb.debian.org/debian $release main"
    echo "deb-src http://deb.debian.org/debian $release-updates main"
    echo "deb-src http://deb.debian.org/debian-security $release-security main"
done | awk '!seen[$0]++' >"$work/apt/sources.list"
apt_source() {
    apt-get -q -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$work/apt/lists" -o APT::Sandbox::User=root "$@"
}
(apt_source update && cd "$work/source" && apt_source source --download-only "icu=$icu_version") \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "ICU's source $icu_version could not be had"; }
tar -xzf "$work"/source/icu_*.orig.tar.gz -C "$work/source" icu/LICENSE
python3 - "$root/tests" "$work/source/icu/LICENSE" "$notices" "$icu_licences" <<'PYTHON' || fail "the tar.gz's notices or bill misstate what ICU's licence asks"
import re, sys
sys.path.insert(0, sys.argv[1])
from licence_texts import licences_in
upstream, notices, expression = open(sys.argv[2]).read(), open(sys.argv[3]).read(), sys.argv[4]
# Each section's licences are read from its own words (a BSD licence by its conditions).
wanted, failures = set(), 0
for part in re.split(r"^-{20,}\n", upstream, flags=re.MULTILINE):
    text = part.strip("\n")
    if not text or re.match(r"File: .*\(only for ICU4C\)", text):
        continue
    wanted |= licences_in(text)
    if text not in notices:
        print(f"the notices lack ICU's section: {text.splitlines()[0]}")
        failures += 1
given = set(re.split(r"\s+AND\s+", expression.strip("()")))
if given != wanted:
    print(f"the bill gives ICU {expression}; its licence file asks for {' AND '.join(sorted(wanted))}")
    failures += 1
sys.exit(1 if failures else 0)
PYTHON
echo "$name: ICU $icu_version's notices are its licence file's, section for section;" \
    "its licences $icu_licences"

# The toolchain's code in each file, against the sources Debian publishes for the versions its
# bill names (glibc, GCC, mingw-w64, each version in a folder of its own; fetched like ICU's):
# every file's bill names the start files its program carries, with the licences their sources
# give (mingw-w64's by the header of each member's own source, which its debug information
# names), and each notices file holds their licence files, exceptions and public-domain
# statements word for word (tests/toolchain-notices.py).
"$root/tests/toolchain-notices.py" sources "$bom" >"$work/toolchain.txt"
# Only the upstream tarball is read: a version whose Debian files the mirror lacks will do, and
# so will another Debian version of the same upstream one (a security update's tarball is the
# release's, which a mirror may hold only in the release's pool).
while read -r wanted; do
    folder=$work/toolchain/$wanted
    mkdir -p "$folder"
    source=${wanted%%=*}
    upstream=${wanted#*=}
    upstream=${upstream#*:}
    upstream=${upstream%-*}
    for asked in "$wanted" "$source/bookworm" "$source/trixie"; do
        (cd "$folder" && apt_source source --download-only "$asked") >>"$work/apt.log" 2>&1 ||
            true
        tarball=$(ls "$folder/${source}_$upstream".orig.tar.* 2>/dev/null | grep -v '\.asc$') &&
            break
    done
    [ -n "$tarball" ] || { cat "$work/apt.log"; fail "the source $wanted could not be had"; }
    (
        cd "$folder"
        set -- --no-wildcards-match-slash --wildcards
        case $wanted in
        glibc=*)
            tar -xJf "$tarball" "$@" '*/COPYING.LIB' '*/sysdeps/x86_64/start.S' \
                '*/csu/init.c' '*/sysdeps/x86/abi-note.c' '*/sysdeps/x86_64/crti.S' \
                '*/sysdeps/x86_64/crtn.S' '*/stdlib/atexit.c'
            ;;
        gcc-*)
            # GCC's upstream tarball is inside Debian's.
            tar -xzOf "$tarball" "$@" '*/gcc-*.tar.xz' |
                tar -xJf - "$@" '*/COPYING' '*/COPYING3' '*/COPYING.RUNTIME' \
                    '*/libiberty/cp-demangle.c'
            ;;
        mingw-w64=*)
            tar -xjf "$tarball" "$@" '*/COPYING' '*/DISCLAIMER.PD' \
                '*/COPYING.MinGW-w64-runtime/COPYING.MinGW-w64-runtime.txt' \
                '*/mingw-w64-libraries/winpthreads/COPYING' '*/mingw-w64-crt' \
                '*/mingw-w64-libraries/winpthreads/src'
            ;;
        esac
    ) || fail "the source $wanted could not be unpacked"
done <"$work/toolchain.txt"
set --
for arch in x86_64 i686; do
    zip=$(basename "$dist"/vxstats-*-windows-$arch.zip)
    notices_of_zip=$(ls "$work/$arch"/*/THIRD-PARTY-NOTICES.txt)
    set -- "$@" "$zip=$notices_of_zip=$root/build/release-windows-$arch/vxstats.map"
done
set -- "$@" "$name=$notices=$root/build/release-linux/vxstats.map"
for deb in "$dist"/vxstats_*.deb; do
    release=$(basename "$deb" | sed 's/.*~deb\([0-9]*\)_.*/\1/')
    set -- "$@" "$(basename "$deb")==$root/build/release-deb$release/vxstats.map"
done
"$root/tests/toolchain-notices.py" check "$bom" "$work/toolchain" "$@" ||
    fail "the notices or the bill misstate what the toolchain's licences ask"
echo "every file: the toolchain's code as its sources license it, in the bill and the notices"

[ ! -e "$dist/UNSIGNED-SHA256SUMS" ] || fail "an unsigned release lists unsigned programs"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
    -days 2 -subj "/CN=vxstats throwaway signer" -addext extendedKeyUsage=codeSigning 2>/dev/null
for arch in x86_64 i686; do
    unsigned=$(ls "$work/$arch"/*/vxstats.exe)
    if osslsigncode extract-signature -in "$unsigned" -out "$work/none.der" >/dev/null 2>&1; then
        fail "the unsigned release's $arch program is signed"
    fi
    cp "$unsigned" "$work/signed.exe"
    VXSTATS_SIGN_CERT=$work/cert.pem VXSTATS_SIGN_KEY=$work/key.pem \
        "$root/scripts/sign-program" "$work/signed.exe"
    osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed.exe" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log"; fail "the signed $arch program does not verify"; }
    osslsigncode remove-signature -in "$work/signed.exe" -out "$work/removed.exe" >/dev/null
    cmp -s "$work/removed.exe" "$unsigned" ||
        fail "the signed $arch program without its signature is not the unsigned one"
    rm "$work/signed.exe" "$work/removed.exe"
    echo "$arch: signed, verified, and without its signature the unsigned program bit for bit"
done
