#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Inside a fresh Debian system (run there by tests/native-suites-on-release.sh): makes the
# locales the tests read, as scripts/install-deps does on the host, then builds the native and
# sanitizer presets of the tree in SOURCE and runs their suites.
# Usage: native-suites.sh SOURCE
set -eu
cd "$1"
echo "== Debian $(cat /etc/debian_version): $(dpkg-query -W -f='ICU ${Version}' libicu-dev)"
scripts/install-deps locales
for preset in native sanitize; do
    echo "== build $preset"
    cmake --preset "$preset" -DVXSTATS_TESTS=ON -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    cmake --build --preset "$preset"
done
status=0
for preset in native sanitize; do
    echo "== test $preset"
    ctest --preset "$preset" -j2 || status=1
done
exit $status
