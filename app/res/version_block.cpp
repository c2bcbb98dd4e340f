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

// Kept by the compiler although nothing refers to it: the program reads it back from its file.
[[gnu::used, gnu::section(".vxversion")]] const VersionBlock versionBlock = {
    sizeof(VersionBlock), VX_VERSION_STRINGS(VX_BLOCK_ENTRY)};

} // namespace
