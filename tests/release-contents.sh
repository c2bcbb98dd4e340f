#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# What the release says it holds, checked against what it holds:
# - each Windows zip carries THIRD-PARTY-NOTICES.txt naming every package whose code its
#   program's link pulled in (the release tree's linker map), and the check is not blind: a map
#   naming one more package fails it;
# - the bill of materials is valid CycloneDX 1.5 to CycloneDX's own validator, and its checksums
#   are the files';
# - signed with a throwaway certificate made here, a program verifies with osslsigncode against
#   that certificate, and with its signature removed it is the unsigned program bit for bit; the
#   unsigned release (this one) has neither signatures nor UNSIGNED-SHA256SUMS.
# Usage: release-contents.sh DIST-FOLDER   (after scripts/package, whose release trees it reads)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
