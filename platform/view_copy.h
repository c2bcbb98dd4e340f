// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Our own platform calls beside Win32's: reading a view that another process maps, whose backing
// may be cut short under it.
#pragma once

#include <cstddef>

// Copies `bytes` from a mapped view into `copy`. False, with the last error ERROR_FILE_INVALID,
// when the view's pages could not be read: natively a file or shared-memory object cut short by
// whole pages under the view, on Windows a view whose pages cannot come in (a network share or
// removable drive gone; under wine, a file cut short by the host). Memory that is no view is
// copied as it is.
bool copyFromView(void* copy, const void* view, std::size_t bytes);

// Whether the view's backing still holds all of its first `bytes`; false, with the last error
// ERROR_FILE_INVALID, when it has been cut shorter. Natively the rest of a page past the new end
// reads as zeros without a fault, so a copy must be checked with this after it was made. On
// Windows a view alone cannot tell, so there it is always true; a file the program mapped itself
// is checked by its size instead (FileMap::fileStillHolds), on both builds.
bool viewStillHolds(const void* view, std::size_t bytes);
