// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Reads and queries an executable's version information.
#include "FileVerInfo.h"

namespace {
// The key is two hexadecimal numbers run together: language 0x0409, then code page 0x04E4, which
// is 1252.
constexpr char fileDescriptionPath[] = "\\StringFileInfo\\040904E4\\FileDescription";
}

FileVerInfo::FileVerInfo(const wchar_t* path) : block(nullptr) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) {
        return;
    }
    block = LocalAlloc(LMEM_ZEROINIT, size);
    // A failed read frees the block and nulls it, so a non-null block is one that was filled;
    // queryValue and the destructor test nothing else.
    if (block != nullptr && !GetFileVersionInfoW(path, handle, size, block)) {
        LocalFree(block);
        block = nullptr;
    }
}

FileVerInfo::~FileVerInfo() {
    if (block != nullptr) {
        LocalFree(block);
        block = nullptr;
    }
}

char* FileVerInfo::queryValue(const char* valuePath) const {
    void* text = nullptr;
    UINT length = 0;
    // The null test comes first, so the version query is not made without a block.
    if (block == nullptr ||
        !VerQueryValueA(block, valuePath != nullptr ? valuePath : fileDescriptionPath, &text,
                        &length)) {
        return nullptr;
    }
    return static_cast<char*>(text);
}
