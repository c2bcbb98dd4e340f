# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Cross build for 64-bit Windows with MinGW-w64; the tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOL_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
