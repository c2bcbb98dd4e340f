// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for GetModuleFileNameW: the program's own file, as the kernel knows it.
#include "error_table.h"
#include "seam_hooks.h"
#include "wide_text.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

// Only the program itself (a null module) is known. Writes the path and its NUL and returns its
// length in characters; a buffer too small gets the path cut to size - 1 characters and a NUL,
// and the result is `size` with ERROR_INSUFFICIENT_BUFFER, as on Windows. 0 with the last error
// set when the path cannot be read (ERROR_FILENAME_EXCED_RANGE for one of PATH_MAX bytes or more,
// which the kernel never gives), ERROR_INVALID_PARAMETER for another module or no buffer.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (seam::injectedFailure(seam::Call::GetModuleFileNameW)) {
        return seam::failedResult<seam::Call::GetModuleFileNameW>();
    }
    if (module != nullptr || fileName == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The kernel gives this link at most PATH_MAX - 1 bytes and fails a longer path with
    // ENAMETOOLONG, so what it gives is never cut by the buffer.
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length < 0) {
        standin::setLastErrorFromErrno();
        return 0;
    }
    const std::wstring wide =
        standin::wideFromPathBytes(std::string(path, static_cast<std::size_t>(length)));
    const auto pathLength = static_cast<DWORD>(wide.size());
    if (pathLength >= size) {
        std::copy_n(wide.begin(), size - 1, fileName);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy_n(wide.begin(), pathLength, fileName);
    fileName[pathLength] = L'\0';
    return pathLength;
}
