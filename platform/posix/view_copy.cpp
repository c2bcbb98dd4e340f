// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Reading a mapped view when its file or shared-memory object may shrink under it. Read through
// the view, a page wholly past the new end raises SIGBUS and the rest of the last page reads as
// zeros, which are not the record's. Read from the backing's descriptor at the view's offset, the
// same bytes come without a signal, and a cut is a short read.
#include "view_copy.h"
#include "seam_hooks.h"
#include "views.h"
#include "win32.h"

#include <cstring>
#include <optional>

bool copyFromView(void* copy, const void* view, std::size_t bytes, HANDLE /*ownFile*/,
                  std::uint64_t /*fileOffset*/) {
    if (seam::injectedFailure(seam::Call::CopyFromView)) {
        return seam::failedResult<seam::Call::CopyFromView>();
    }
    const std::optional<std::size_t> read = standin::readThroughBacking(view, copy, bytes);
    if (!read) {
        std::memcpy(copy, view, bytes); // memory that is no view
        return true;
    }
    if (*read < bytes) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}
