// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for MessageBoxA: with no desktop to show it on, the box goes to standard output.
#include "error_table.h"
#include "seam_hooks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool writeLine(const char* text) {
    return std::fwrite(text, 1, std::strlen(text), stdout) == std::strlen(text) &&
           std::fputc('\n', stdout) != EOF;
}

} // namespace

// Writes the caption and a line feed, then the text exactly up to its NUL and a line feed, and
// returns IDOK at once, as if the user had pressed OK. 0 with the last error set when the box
// could not be written and flushed whole (standard output closed, full or a pipe without reader),
// as Windows returns 0 for a box it could not show, and when the test seam makes it fail.
int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type) {
    const bool caught = seam::caughtMessageBox(text, caption, type);
    if (seam::injectedFailure(seam::Call::MessageBoxA)) {
        return seam::failedResult<seam::Call::MessageBoxA>();
    }
    // Always false in the program, which has no test seam; the seam's tests catch boxes.
    // cppcheck-suppress knownConditionTrueFalse
    if (caught) {
        return IDOK;
    }
    errno = 0;
    const bool written =
        writeLine(caption != nullptr ? caption : "Error") && writeLine(text != nullptr ? text : "");
    if (std::fflush(stdout) != 0 || !written) {
        standin::setLastErrorFromErrno();
        return 0;
    }
    return IDOK;
}
