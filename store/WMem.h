// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Owners of memory that Win32 allocates in the local heap.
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
