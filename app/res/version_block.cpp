// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The version block that the POSIX build carries in its own section, for the stand-in's
// version-information calls: a length, then "value path", NUL, text, NUL pairs, then a NUL.
#include "version_values.h"

#include <cstdint>

#define VX_BLOCK_ENTRY(key, text) "\\StringFileInfo\\040904E4\\" key "\0" text "\0"

namespace {

constexpr char allEntries[] = VX_VERSION_STRINGS(VX_BLOCK_ENTRY);

struct VersionBlock {
    std::uint32_t length;
    char entries[sizeof allEntries];
};

// Nothing refers to it, as the program reads it back from its file: `used` keeps it from the
// compiler, and `retain` marks its section for the linker to keep where it drops unused sections
// (the tar.gz's program, linked with --gc-sections).
[[gnu::used, gnu::retain, gnu::section(".vxversion")]] const VersionBlock versionBlock = {
    sizeof(VersionBlock), VX_VERSION_STRINGS(VX_BLOCK_ENTRY)};

} // namespace
