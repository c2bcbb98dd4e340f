// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for the local heap: LocalAlloc and LocalFree over the C heap.
#include "seam_hooks.h"

#include <cstdlib>

// Fixed memory only (LMEM_FIXED, optionally LMEM_ZEROINIT): null with ERROR_INVALID_PARAMETER for
// other flags, ERROR_NOT_ENOUGH_MEMORY when the heap is exhausted.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    if (seam::injectedFailure(seam::Call::LocalAlloc)) {
        return seam::failedResult<seam::Call::LocalAlloc>();
    }
    if ((flags & ~LMEM_ZEROINIT) != LMEM_FIXED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero-byte request still yields a distinct block, as on Windows.
    const SIZE_T size = bytes == 0 ? 1 : bytes;
    void* block = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    seam::recordLocalBlock(block, true);
    return block;
}

// Frees the block; returns null (also for a null block). A free that fails hands the block back.
HLOCAL LocalFree(HLOCAL memory) {
    if (seam::injectedFailure(seam::Call::LocalFree, memory)) {
        return seam::failedResult<seam::Call::LocalFree>(memory);
    }
    seam::recordLocalBlock(memory, false);
    std::free(memory);
    return nullptr;
}
