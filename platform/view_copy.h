// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Our own platform calls beside Win32's: reading a view that another process maps, whose backing
// may be cut short under it.
#pragma once

#include <cstddef>

// Copies `bytes` from a mapped view into `copy`. False, with the last error ERROR_FILE_INVALID,
// when the view's backing no longer holds them all: natively a file or shared-memory object cut
// short under the view, even inside its last page; on Windows a view whose pages cannot come in
// (a network share or removable drive gone; under wine, a file cut short by the host by whole
// pages). A Windows view alone cannot tell a cut inside its last page, which reads as zeros; a
// file the program mapped itself is checked by its size instead (FileMap::fileStillHolds). Memory
// that is no view is copied as it is.
bool copyFromView(void* copy, const void* view, std::size_t bytes);
