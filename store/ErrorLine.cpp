// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The user's error lines, whole: the step that failed and the system's reason.
#include "ErrorLine.h"

#include "WMem.h"

#include <cstdint>
#include <iostream>

namespace {

void writeErrorLine(const char* step, DWORD code) {
    SetLastError(code);
    const WErrMsg message;
    std::cerr << step;
    if (char* text = message.text()) {
        CharToOemA(text, text);
        std::cerr << text << std::flush; // the system's text ends in its own line break
    } else {
        std::cerr << "Error " << static_cast<std::int32_t>(code) << '\n';
    }
}

} // namespace

void writeCannotOpenStatistics(DWORD code) {
    writeErrorLine("Cannot open statistics file: ", code);
}

void writeCannotShowBox(DWORD code) {
    writeErrorLine("Cannot show the message box: ", code);
}
