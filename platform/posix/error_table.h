// Win32 error codes from errno, and the stand-in's own text for each code it can produce.
#pragma once

#include "win32.h"

namespace standin {

// The code Windows gives for the same cause; ERROR_GEN_FAILURE for an errno without a row.
DWORD win32ErrorFromErrno(int error);

// Sets the thread's last error from the current errno.
void setLastErrorFromErrno();

// Our own words for the code, ending in a line break; null for a code the stand-in never produces.
const char* messageForCode(DWORD code);

} // namespace standin
