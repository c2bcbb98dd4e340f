// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's handles: each is a registered kernel object owning one file descriptor.
#pragma once

#include "win32.h"

#include <cstdint>

namespace standin {

struct KernelObject {
    enum class Kind { File, Mapping };
    Kind kind;
    int descriptor; // owned; closed with the handle
    bool writable;  // opened for writing (file) or with PAGE_READWRITE (mapping)
    // Mappings only (a file gives neither): the object's size in bytes, and its page protection
    // without SEC_ flags.
    std::uint64_t size{};
    DWORD protection{};
};

// Registers the object and returns its handle.
HANDLE registerObject(const KernelObject& object);

// The object behind a handle of that kind, or null (last error ERROR_INVALID_HANDLE) for null,
// INVALID_HANDLE_VALUE, a closed handle or one of another kind.
KernelObject* findObject(HANDLE handle, KernelObject::Kind kind);

// Unregisters the handle and closes its descriptor; false for an unknown handle.
bool closeObject(HANDLE handle);

// The size of what the descriptor refers to; false with the last error set when it cannot be had.
bool sizeOf(int descriptor, std::uint64_t& size);

// Descriptors opened for a handle are not passed to child programs unless it is inheritable.
void setInheritable(int descriptor, bool inheritable);

} // namespace standin
