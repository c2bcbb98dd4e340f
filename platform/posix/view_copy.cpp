// Reading a mapped view when its file or shared-memory object may shrink under it: the kernel
// then raises SIGBUS on the first read past the new end, which would end the program.
#include "win32.h"

#include <csetjmp>
#include <csignal>

namespace {

// Where a bus error inside a copy resumes; set only while a copy runs.
thread_local sigjmp_buf* abandonCopy = nullptr;
struct sigaction previousAction {};

// A bus error inside a copy abandons the copy. Any other is not ours to handle: the previous
// disposition is put back, and the faulting access, made again when this returns, meets it.
void onBusError(int /*signal*/) {
    if (abandonCopy != nullptr) {
        siglongjmp(*abandonCopy, 1);
    }
    sigaction(SIGBUS, &previousAction, nullptr);
}

// Installed once and kept: two sigaction calls around every copy would cost more than the copy
// and the report together. SA_NODEFER leaves SIGBUS unblocked in the handler, so leaving it by
// siglongjmp needs no saved signal mask.
bool installGuard() {
    struct sigaction guard {};
    guard.sa_handler = onBusError;
    guard.sa_flags = SA_NODEFER;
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
    static const bool guarded = installGuard();
    if (!guarded) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    sigjmp_buf resume;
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
