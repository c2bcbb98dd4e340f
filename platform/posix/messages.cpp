// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for system message texts and the console character set: FormatMessageA, CharToOemA.
#include "error_table.h"
#include "seam_hooks.h"

#include <cstring>

// Supports FORMAT_MESSAGE_FROM_SYSTEM with FORMAT_MESSAGE_ALLOCATE_BUFFER (and optionally
// FORMAT_MESSAGE_IGNORE_INSERTS): the text is allocated with LocalAlloc and its address stored
// through `buffer`. Returns the length without the NUL; 0 with ERROR_MR_MID_NOT_FOUND for a code
// without a text, ERROR_INVALID_PARAMETER for other flags or a source, and for a text with
// inserts asked for without FORMAT_MESSAGE_IGNORE_INSERTS and without arguments, where Windows
// would read arguments that were never passed.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD /*languageId*/,
                     LPSTR buffer, DWORD /*size*/, void* arguments) {
    if (seam::injectedFailure(seam::Call::FormatMessageA)) {
        return seam::failedResult<seam::Call::FormatMessageA>();
    }
    constexpr DWORD required = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    if ((flags & ~FORMAT_MESSAGE_IGNORE_INSERTS) != required || source != nullptr ||
        buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = standin::messageForCode(messageId);
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    if ((flags & FORMAT_MESSAGE_IGNORE_INSERTS) == 0 && arguments == nullptr &&
        std::strchr(text, '%') != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(LocalAlloc(LMEM_FIXED, length + 1));
    if (copy == nullptr) {
        return 0;
    }
    std::memcpy(copy, text, length + 1);
    *reinterpret_cast<char**>(buffer) = copy;
    return static_cast<DWORD>(length);
}

// The console's character set off Windows is the locale's own, so the text passes unchanged.
// FALSE with ERROR_INVALID_PARAMETER for a null text.
BOOL CharToOemA(LPCSTR source, LPSTR destination) {
    if (seam::injectedFailure(seam::Call::CharToOemA)) {
        return seam::failedResult<seam::Call::CharToOemA>();
    }
    if (source == nullptr || destination == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (source != destination) {
        std::memmove(destination, source, std::strlen(source) + 1);
    }
    return TRUE;
}
