// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Win32 error codes from errno, and the stand-in's own text for each code it can produce.
#pragma once

#include "win32.h"

namespace standin {

// What opening a name that is no file gives: a folder, a pipe, a socket or a device. Windows
// refuses a folder opened as a file with ERROR_ACCESS_DENIED, and so the stand-in refuses them
// all, also a socket (ENXIO) or a device without its driver.
constexpr DWORD notAFileCode = ERROR_ACCESS_DENIED;

// The code Windows gives for the same cause; ERROR_GEN_FAILURE for an errno without a row.
DWORD win32ErrorFromErrno(int error);

// Sets the thread's last error from the current errno.
void setLastErrorFromErrno();

// Our own words for the code, ending in a line break; null for a code the stand-in never produces.
const char* messageForCode(DWORD code);

} // namespace standin
