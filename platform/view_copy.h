// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Our own platform calls beside Win32's: reading a view that another process maps, whose backing
// may be cut short under it.
#pragma once

#include "win32.h"

#include <cstddef>
#include <cstdint>

// Copies `bytes` from a mapped view into `copy`. False, with the last error ERROR_FILE_INVALID,
// when the view's backing no longer holds them all: natively a file or shared-memory object cut
// short under the view, even inside its last page; on Windows a view whose pages cannot come in
// (a network share or removable drive gone; under wine, a file cut short by the host by whole
// pages). Memory that is no view is copied as it is.
// `ownFile`, when not null or INVALID_HANDLE_VALUE, is the file the caller made the view's
// mapping over, and `fileOffset` the view's offset in it. On Windows the bytes are then read from
// that file, where a cut, also one inside the last page, is a short read; a view alone reads such
// a cut as zeros. Natively every view is read through its backing already, so both are unused.
bool copyFromView(void* copy, const void* view, std::size_t bytes,
                  HANDLE ownFile = INVALID_HANDLE_VALUE, std::uint64_t fileOffset = 0);
