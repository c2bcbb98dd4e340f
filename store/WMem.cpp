// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Local-heap owners and the system error text.
#include "WMem.h"

WMem::~WMem() {
    block = LocalFree(block);
}

WErrMsg::WErrMsg() {
    // A system text may carry inserts (%1, ...) for arguments that are never passed: they are
    // shown as they stand, rather than read from arguments that do not exist.
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, GetLastError(), LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&block),
                       0, nullptr) == 0) {
        block = nullptr;
    }
}
