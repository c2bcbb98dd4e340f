// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Reading a mapped view on Windows. A view's pages can fail to come in (a network share or
// removable drive gone; under wine, a file cut short by the host), and a plain read then raises an
// exception that would end the program.
//
// The copy is a routine of its own, written in assembly so that the compiler cannot move a read
// out of it: its loop reads the view with one load instruction. A vectored handler that sees a
// memory fault raised by that very instruction sends the thread to the routine's failure exit,
// which returns 0 to the caller like any other return. This is how the Linux kernel's exception
// tables recover a copy from user memory. A fault of the store into the caller's buffer, or any
// other exception, is a program fault and goes on to whatever handles it. The faulting address is
// never needed, which wine under qemu-user reports wrongly (it raises an illegal instruction
// without parameters for the load's fault; the load is a valid instruction, so that code there
// can only be the same fault). It resumes in no frame but the routine's own, which holds on both
// architectures (a context captured with RtlCaptureContext on i686 is that of the caller's
// caller).
//
// A file that the program mapped itself is read through the file instead: after another program
// has cut it and written it back, a view can still show zeros in the cut page, while a read of the
// file gives its bytes or a short read.
#include "view_copy.h"
#include "seam_hooks.h"
#include "win32.h"

#include <cstdint>

namespace {

// guardedCopyLoad is the copy's one read of the view, guardedCopyFailed its failure exit.
extern "C" const char guardedCopyLoad[] asm("vx_gc_load");
extern "C" const char guardedCopyFailed[] asm("vx_gc_failed");

// 1 when the bytes were copied, 0 when a read faulted. Bytes one at a time, touching only the
// registers that the calling convention gives the callee (and on i686 ebx, saved), so that the
// failure exit has nothing to undo but that push.
[[gnu::naked, gnu::noinline, gnu::noclone]] int
guardedCopy(void* /*out*/, const volatile void* /*in*/, std::size_t /*bytes*/) {
#if defined(__x86_64__)
    // Microsoft x64: out in rcx, in in rdx, bytes in r8. The stack is never touched, so the
    // routine unwinds as a leaf.
    asm(R"(
    test %r8, %r8
    jz vx_gc_done
vx_gc_load:
    movzbl (%rdx), %eax
    movb %al, (%rcx)
    inc %rdx
    inc %rcx
    dec %r8
    jnz vx_gc_load
vx_gc_done:
    mov $1, %eax
    ret
vx_gc_failed:
    xor %eax, %eax
    ret
)");
#elif defined(__i386__)
    // cdecl: the arguments on the stack, above the saved ebx and the return address.
    asm(R"(
    push %ebx
    mov 8(%esp), %ecx
    mov 12(%esp), %edx
    mov 16(%esp), %eax
    test %eax, %eax
    jz vx_gc_done
vx_gc_load:
    movzbl (%edx), %ebx
    movb %bl, (%ecx)
    inc %edx
    inc %ecx
    dec %eax
    jnz vx_gc_load
vx_gc_done:
    pop %ebx
    mov $1, %eax
    ret
vx_gc_failed:
    pop %ebx
    xor %eax, %eax
    ret
)");
#else
#error "the guarded copy is written for x86-64 and i686"
#endif
}

// Where the thread stood when the exception was raised, and where it goes on.
#if defined(__x86_64__)
DWORD64* instructionPointer(CONTEXT* context) {
    return &context->Rip;
}
#else
DWORD* instructionPointer(CONTEXT* context) {
    return &context->Eip;
}
#endif

// What a page that cannot come in raises: an access violation (a page past the end of a cut
// file, or without access), an in-page error (a share or drive gone), or under qemu-user the
// illegal instruction that stands for either.
bool isPageFault(DWORD code) {
    return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_IN_PAGE_ERROR ||
           code == EXCEPTION_ILLEGAL_INSTRUCTION;
}

// A page fault of the copy's load leaves by the failure exit; every other exception goes on to
// whatever handles it.
LONG CALLBACK onFault(EXCEPTION_POINTERS* exception) {
    auto* at = instructionPointer(exception->ContextRecord);
    if (*at != reinterpret_cast<std::uintptr_t>(guardedCopyLoad) ||
        !isPageFault(exception->ExceptionRecord->ExceptionCode)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    *at = reinterpret_cast<std::uintptr_t>(guardedCopyFailed);
    return EXCEPTION_CONTINUE_EXECUTION;
}

bool readThroughFile(void* copy, std::size_t bytes, HANDLE file, std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    if (!ReadFile(file, copy, static_cast<DWORD>(bytes), &read, &at) || read != bytes) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}

} // namespace

bool copyFromView(void* copy, const void* view, std::size_t bytes, HANDLE ownFile,
                  std::uint64_t fileOffset) {
    if (seam::injectedFailure(seam::Call::CopyFromView)) {
        return seam::failedResult<seam::Call::CopyFromView>();
    }
    if (ownFile != nullptr && ownFile != INVALID_HANDLE_VALUE) {
        return readThroughFile(copy, bytes, ownFile, fileOffset);
    }
    // Installed once and kept, first in line.
    static void* const handler = AddVectoredExceptionHandler(1, onFault);
    if (handler == nullptr) {
        // GCOVR_EXCL_START: only a heap that cannot spare the entry, at the first copy
        SetLastError(ERROR_NOT_ENOUGH_MEMORY); // the handler's entry could not be allocated
        return false;
        // GCOVR_EXCL_STOP
    }
    if (guardedCopy(copy, view, bytes) == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}
