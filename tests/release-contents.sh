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
