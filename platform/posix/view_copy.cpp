// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Reading a mapped view when its file or shared-memory object may shrink under it: the kernel
// raises SIGBUS on a read of a page wholly past the new end, which would end the program, and
// gives zeros for the rest of the last page, which are not the record's.
#include "view_copy.h"
#include "seam_hooks.h"
#include "views.h"
#include "win32.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>

namespace {

// The copy under way, if any: where a bus error inside it resumes, and the range it reads.
thread_local sigjmp_buf* abandonCopy = nullptr;
thread_local std::uintptr_t copyFirst = 0;
thread_local std::uintptr_t copyEnd = 0;
struct sigaction previousAction {};

bool faultInsideTheCopy(const siginfo_t* info) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    return abandonCopy != nullptr && info->si_code == BUS_ADRERR && address >= copyFirst &&
           address < copyEnd;
}

// Only a fault of the copy's own reads abandons the copy. Any other bus error, or a SIGBUS sent
// by a process, is not ours: the previous disposition is put back and meets it, the fault by the
// access made again when this returns, a sent signal by sending it again.
void onBusError(int signal, siginfo_t* info, void* /*context*/) {
    if (faultInsideTheCopy(info)) {
        siglongjmp(*abandonCopy, 1);
    }
    sigaction(SIGBUS, &previousAction, nullptr);
    if (info->si_code <= 0) {
        raise(signal);
    }
}

// Installed once and kept: two sigaction calls around every copy would cost more than the copy
// and the report together. SA_NODEFER leaves SIGBUS unblocked in the handler, so leaving it by
// siglongjmp needs no saved signal mask.
bool installGuard() {
    struct sigaction guard {};
    guard.sa_sigaction = onBusError;
    guard.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&guard.sa_mask);
    return sigaction(SIGBUS, &guard, &previousAction) == 0;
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
    static const bool guarded = installGuard();
    if (!guarded) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    sigjmp_buf resume;
    copyFirst = reinterpret_cast<std::uintptr_t>(view);
    copyEnd = copyFirst + bytes;
    abandonCopy = &resume;
    const bool copied = sigsetjmp(resume, 0) == 0;
    if (copied) {
        copyBytes(static_cast<unsigned char*>(copy),
                  static_cast<const volatile unsigned char*>(view), bytes);
    }
    abandonCopy = nullptr;
    if (!copied) {
        SetLastError(ERROR_FILE_INVALID);
    }
    return copied;
}

bool viewStillHolds(const void* view, std::size_t bytes) {
    if (seam::injectedFailure(seam::Call::ViewStillHolds)) {
        return false;
    }
    if (!standin::backingCovers(view, bytes)) {
        SetLastError(ERROR_FILE_INVALID);
        return false;
    }
    return true;
}
