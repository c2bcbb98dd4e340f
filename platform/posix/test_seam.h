// Test-only control of the stand-in: make a chosen call fail, count calls and log their order,
// see the security attributes a call received. It exists only in the stand-in that test programs
// link (VX_TEST_SEAM); in the shipped program the stand-in's hooks are empty and cost nothing.
#pragma once

#include "win32.h"

#include <vector>

namespace standin {

enum class Call {
    OpenFileMappingA,
    CreateFileA,
    CreateFileMappingA,
    MapViewOfFile,
    GetFileSize,
    UnmapViewOfFile,
    CloseHandle,
    FormatMessageA,
    LocalAlloc,
    GetDateFormatA,
    GetTimeFormatA,
    MessageBoxA,
    Count
};

// From the nth call on (counting from 1 after the last reset), `call` fails with `code`;
// with `once`, only the nth call fails.
void failCall(Call call, DWORD code, unsigned nth = 1, bool once = false);

// Clears every failure rule, count and recorded argument.
void resetSeam();

unsigned callCount(Call call);

// The calls since the last reset, in order, each with the handle or view address it was given
// (null for the calls that take neither).
struct LoggedCall {
    Call call;
    const void* subject;
    bool operator==(const LoggedCall& other) const {
        return call == other.call && subject == other.subject;
    }
};
std::vector<LoggedCall> callLog();

// What the last CreateFileA or CreateFileMappingA call received as security attributes.
struct SeenSecurityAttributes {
    bool given = false;
    SECURITY_ATTRIBUTES value{};
};
SeenSecurityAttributes lastSecurityAttributes(Call call);

#ifdef VX_TEST_SEAM
// Called by the stand-in at the start of `call`: counts and logs it and, when a rule says so,
// sets the last error and returns true so that the call fails at once.
bool injectedFailure(Call call, const void* subject = nullptr);
void recordSecurityAttributes(Call call, const SECURITY_ATTRIBUTES* attributes);
#else
inline bool injectedFailure(Call /*call*/, const void* /*subject*/ = nullptr) {
    return false;
}
inline void recordSecurityAttributes(Call /*call*/, const SECURITY_ATTRIBUTES* /*attributes*/) {}
#endif

} // namespace standin
