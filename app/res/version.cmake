# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# The one source of the program's version values, for the Windows resource script and its
# manifest, and for the version block that the POSIX build embeds.
set(VX_FILE_VERSION ${PROJECT_VERSION})
string(REPLACE "." "," VX_FILE_VERSION_BINARY ${VX_FILE_VERSION})
set(VX_PRODUCT_VERSION "1.01")
set(VX_COMPANY_NAME "Vexmoor Radio Group")
set(VX_FILE_DESCRIPTION "Vexmoor Statistics Utility ver ${VX_PRODUCT_VERSION}")
set(VX_INTERNAL_NAME "vxstats")
set(VX_LEGAL_COPYRIGHT "Copyright (C) 2026 Vexmoor Radio Group")
set(VX_ORIGINAL_FILENAME "${VX_INTERNAL_NAME}.exe")

configure_file(${CMAKE_CURRENT_LIST_DIR}/version_values.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/version_values.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vxstats.manifest.in
               ${CMAKE_CURRENT_BINARY_DIR}/vxstats.manifest @ONLY)
