#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Builds the test programs that try the shipped programs (the end-to-end, library-input,
# read-inventory and version-information tests and the controller) on the Debian system it runs in: a clean build system of a release,
# entered by tests/shipped-programs.sh with the source tree at SOURCE. They are built with this
# release's compiler, GoogleTest and ICU, linked in as in the tar.gz's program, so that they run
# on a fresh system of the release, which has neither GoogleTest nor ICU.
# Usage: build-suite.sh SOURCE TREE
set -eu
[ $# -eq 2 ] || { echo "usage: $0 SOURCE TREE" >&2; exit 2; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C
# The build systems make the packages, whose builds leave the tests out, so they lack GoogleTest.
{ apt-get update -q && apt-get install -y -q --no-install-recommends libgtest-dev; } \
    >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DVXSTATS_TESTS=ON -DVXSTATS_WERROR=ON \
    -DVXSTATS_STATIC_RUNTIME=ON >/dev/null
cmake --build "$2" -j2 --target e2e_test library_inputs_test read_inventory_test \
    version_info_test vxcontroller >/dev/null
