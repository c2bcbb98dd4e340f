# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# What a release holds, as `cmake --install` lays it out for scripts/package: on Windows the
# program, the README as text and the license side by side; natively the program in bin/, its
# manual page, and the README and the license in the documentation folder. scripts/package packs
# them into the zips, the tar.gz and the .deb.
if(WIN32)
    set(vx_program_destination .)
    set(vx_document_destination .)
else()
    include(GNUInstallDirs)
    set(vx_program_destination ${CMAKE_INSTALL_BINDIR})
    set(vx_document_destination ${CMAKE_INSTALL_DOCDIR})
    configure_file(${CMAKE_SOURCE_DIR}/docs/vxstats.1.in ${CMAKE_BINARY_DIR}/vxstats.1 @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/vxstats.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(TARGETS vxstats RUNTIME DESTINATION ${vx_program_destination})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${vx_document_destination}
        RENAME README.txt)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${vx_document_destination}
        RENAME LICENSE.txt)

# The Debian package's own files: its control fields, changelog and machine-readable copyright
# notice, which carries the license. The maintainer is the packager's to set; the default names
# no one (a reserved domain that cannot receive mail).
if(NOT WIN32)
    set(VXSTATS_DEB_MAINTAINER "Vexmoor Radio Group <packages@vexmoor.invalid>" CACHE STRING
        "Maintainer of the Debian package: a name and an address")
    # Each Debian release gets a package of its own, built on it against its ICU: a version
    # suffix such as "~deb13" tells them apart and sorts the newer release's package after the
    # older one's, and the changelog names the release.
    set(VXSTATS_DEB_VERSION ${PROJECT_VERSION} CACHE STRING "Version of the Debian package")
    set(VXSTATS_DEB_DISTRIBUTION unstable CACHE STRING
        "Debian release named in the package's changelog")
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE VX_DEB_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # The license text after "License: Expat": each line indented by one space, a blank line as
    # " .", without the title and the copyright line that the fields already hold.
    file(READ ${CMAKE_SOURCE_DIR}/LICENSE vx_license)
    string(REGEX REPLACE "^.*Copyright \\(c\\)[^\n]*\n\n" "" vx_license "${vx_license}")
    string(STRIP "${vx_license}" vx_license)
    string(REPLACE "\n\n" "\n.\n" vx_license "${vx_license}")
    string(REPLACE "\n" "\n " VX_LICENSE_TEXT " ${vx_license}")
    foreach(name control changelog copyright)
        configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/${name}.in
                       ${CMAKE_BINARY_DIR}/debian/${name} @ONLY)
    endforeach()
endif()
