// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Owners of memory that Win32 allocates in the local heap, and the one line that tells the user
// why a step failed.
#pragma once

#include "win32.h"

// Owns one local-heap block and frees it with LocalFree when destroyed.
class WMem {
  public:
    WMem() = default;
    ~WMem();
    WMem(const WMem&) = delete;
    WMem& operator=(const WMem&) = delete;

  protected:
    void* block = nullptr;
};

// The system's message text for the thread's current last-error code, or null when the system
// has none.
class WErrMsg : public WMem {
  public:
    WErrMsg();
    char* text() const { return static_cast<char*>(block); }
};

// Writes "<what>: " and the system's text for `code` (converted to the console's character set)
// on the standard error stream, or "Error " and the code when the system has no text for it. The
// attachment (VXStatistics.cpp) reports with it why no record could be had, WinMain why a box
// could not be shown.
void reportSystemError(const char* what, DWORD code);
