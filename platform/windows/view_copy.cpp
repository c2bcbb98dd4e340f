// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Reading a mapped view on Windows. A view's pages can fail to come in (a network share or
// removable drive gone; under wine, a file cut short by the host), and a plain read then raises an
// exception that would end the program. A vectored handler, confined to the copy's own reads,
// abandons the copy instead. It needs nothing outside the process (ReadProcessMemory on the own
// process needs, under wine, a ptrace attach by the server).
#include "view_copy.h"
#include "seam_hooks.h"
#include "win32.h"

#include <cstdint>

namespace {

// The copy under way, if any: the range it reads, and where a fault inside it resumes. Volatile,
// as the handler reads them in the middle of the copy, where the compiler sees no reader.
thread_local volatile std::uintptr_t copyFirst = 0;
thread_local volatile std::uintptr_t copyEnd = 0;
thread_local CONTEXT* volatile resumeAt = nullptr;
thread_local volatile bool abandoned = false;

bool faultInsideTheCopy(const EXCEPTION_RECORD& record) {
    const bool pageFault = record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR ||
                           record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION;
    if (!pageFault || record.NumberParameters < 2 || resumeAt == nullptr) {
        return false;
    }
    const std::uintptr_t address = record.ExceptionInformation[1];
    return address >= copyFirst && address < copyEnd;
}

// Only a fault of the copy's own reads is ours: the thread goes on where the copy began, as
// RtlCaptureContext left it, and sees that the copy was abandoned. Any other exception goes on to
// whatever handles it.
LONG CALLBACK onFault(EXCEPTION_POINTERS* exception) {
    if (!faultInsideTheCopy(*exception->ExceptionRecord)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    abandoned = true;
    *exception->ContextRecord = *resumeAt;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Volatile reads, so that two copies made one after the other are two real reads of the view.
void copyBytes(unsigned char* out, const volatile unsigned char* in, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = in[i];
    }
}

} // namespace

bool copyFromView(void* copy, const void* view, std::size_t bytes) {
    if (seam::injectedFailure(seam::Call::CopyFromView)) {
        return false;
    }
    // Installed once and kept, first in line.
    static void* const handler = AddVectoredExceptionHandler(1, onFault);
    if (handler == nullptr) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    alignas(16) CONTEXT resume{};
    abandoned = false;
    copyFirst = reinterpret_cast<std::uintptr_t>(view);
    copyEnd = copyFirst + bytes;
    // Returns a second time, with `abandoned` set, when the handler resumes the thread here.
    RtlCaptureContext(&resume);
    if (!abandoned) {
        resumeAt = &resume;
        copyBytes(static_cast<unsigned char*>(copy),
                  static_cast<const volatile unsigned char*>(view), bytes);
    }
    resumeAt = nullptr;
    if (abandoned) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}
