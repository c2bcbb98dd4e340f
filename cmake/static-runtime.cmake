# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# A native program that needs no more of the system than the C library and GCC's runtime
# (libgcc_s): ICU, its data and the C++ library are linked in, so that the tar.gz runs on any
# current Linux whatever ICU it has, or none. The linker's map names every archive member the link took: what the
# tar.gz's third-party notices are derived from.
option(VXSTATS_STATIC_RUNTIME "Link ICU and the C++ runtime into the native program" OFF)
if(VXSTATS_STATIC_RUNTIME AND NOT WIN32)
    set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
    find_package(ICU REQUIRED COMPONENTS uc i18n data)
    # The archives' own order: i18n before uc before the data that uc reads.
    set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data
                                                                        ${CMAKE_DL_LIBS})
    add_link_options(-static-libstdc++ LINKER:--gc-sections
                     LINKER:-Map=${CMAKE_BINARY_DIR}/$<TARGET_PROPERTY:NAME>.map)
endif()
