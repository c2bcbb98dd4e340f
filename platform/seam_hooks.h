// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The hook points of the test seam (tests/seam/): each call that the seam sees reports here
// first, from the stand-in natively and from the import hooks on Windows. Only test programs
// (VX_TEST_SEAM) have them; in the shipped program they are empty and cost nothing.
#pragma once

#include "win32.h"

#include <cstddef>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Every call the seam sees, listed once; the seam's names, counts and Windows hooks, the failure
// value of each call, and the fault sweep, are made from this list. SYSTEM rows are Win32 calls,
// OURS rows our own calls (view_copy.h). Columns:
//   the call;
//   what it returns when it fails (a call that frees a block hands it back: theBlock), which
//   the stand-in and the Windows hooks both return (seam::failedResult);
//   the error the sweep fails it with: the one a user meets most, or the one that leads the
//   program down a path of its own (a refused write leads to the read-only attempt);
//   what it does with a handle or view: Acquires, Releases or Neither; or Frees a local-heap
//   block;
//   which runs that show the report make it: Always, FromFile (when no controller runs) or
//   OnError (only on the way to the warning);
//   for a Win32 call, the DLL that a Windows program imports it from, whose import the Windows
//   hooks replace: a row whose import they cannot find stops the test program.
// Teaching the seam a call: one row here; the stand-in's call asks seam::injectedFailure first
// and then returns seam::failedResult, and on Windows a call that does more than count and fail
// gets its own hook.
#define VX_SEAM_CALLS(SYSTEM, OURS)                                                                \
    SYSTEM(GetModuleFileNameW, 0, ERROR_ACCESS_DENIED, Neither, Always, "kernel32.dll")            \
    SYSTEM(GetFileVersionInfoSizeW, 0, ERROR_RESOURCE_TYPE_NOT_FOUND, Neither, Always,             \
           "version.dll")                                                                          \
    SYSTEM(GetFileVersionInfoW, FALSE, ERROR_RESOURCE_TYPE_NOT_FOUND, Neither, Always,             \
           "version.dll")                                                                          \
    SYSTEM(VerQueryValueA, FALSE, ERROR_RESOURCE_TYPE_NOT_FOUND, Neither, Always, "version.dll")   \
    SYSTEM(LocalAlloc, nullptr, ERROR_NOT_ENOUGH_MEMORY, Neither, Always, "kernel32.dll")          \
    SYSTEM(OpenFileMappingA, nullptr, ERROR_ACCESS_DENIED, Acquires, Always, "kernel32.dll")       \
    SYSTEM(CreateFileA, INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED, Acquires, FromFile,             \
           "kernel32.dll")                                                                         \
    SYSTEM(GetFileInformationByHandle, FALSE, ERROR_INVALID_HANDLE, Neither, FromFile,             \
           "kernel32.dll")                                                                         \
    SYSTEM(CreateFileMappingA, nullptr, ERROR_ACCESS_DENIED, Acquires, FromFile, "kernel32.dll")   \
    SYSTEM(MapViewOfFile, nullptr, ERROR_NOT_ENOUGH_MEMORY, Acquires, Always, "kernel32.dll")      \
    SYSTEM(GetFileSize, INVALID_FILE_SIZE, ERROR_INVALID_HANDLE, Neither, FromFile,                \
           "kernel32.dll")                                                                         \
    OURS(CopyFromView, false, ERROR_FILE_INVALID, Neither, Always)                                 \
    SYSTEM(UnmapViewOfFile, FALSE, ERROR_INVALID_ADDRESS, Releases, Always, "kernel32.dll")        \
    SYSTEM(CloseHandle, FALSE, ERROR_INVALID_HANDLE, Releases, Always, "kernel32.dll")             \
    SYSTEM(FormatMessageA, 0, ERROR_MR_MID_NOT_FOUND, Neither, OnError, "kernel32.dll")            \
    SYSTEM(CharToOemA, FALSE, ERROR_INVALID_PARAMETER, Neither, OnError, "user32.dll")             \
    SYSTEM(GetDateFormatA, 0, ERROR_INVALID_PARAMETER, Neither, Always, "kernel32.dll")            \
    SYSTEM(GetTimeFormatA, 0, ERROR_INVALID_PARAMETER, Neither, Always, "kernel32.dll")            \
    SYSTEM(MessageBoxA, 0, ERROR_NOT_ENOUGH_MEMORY, Neither, Always, "user32.dll")                 \
    SYSTEM(LocalFree, theBlock, ERROR_INVALID_HANDLE, Frees, Always, "kernel32.dll")

namespace seam {

// The stand-in's own system calls that no real condition makes fail where it calls them (a
// descriptor it holds open always gives its status), or only a race that no test can time (a name
// made between the look at it and the create), so that a test makes them fail through the seam, as
// SQLite's tests fail its system calls. The stand-in calls them as seam::fstat and so on.
enum class SystemCall { Fstat, Fcntl, Ftruncate, Open, Count };

#define VX_SEAM_ENUMERATOR(call, ...) call,
enum class Call { VX_SEAM_CALLS(VX_SEAM_ENUMERATOR, VX_SEAM_ENUMERATOR) Count };
#undef VX_SEAM_ENUMERATOR

// What a failed call returns, from the list: `return seam::failedResult<Call::GetFileSize>();`
// gives the list's value as the call's result type; a call that frees is handed its block
// (`failedResult<Call::LocalFree>(block)`), and without it does not compile. Always inlined like
// the hook points below, so that the shipped program holds nothing of the seam.
struct TheBlock {};
inline constexpr TheBlock theBlock{};
template <typename Value> struct FailedResult {
    Value value;
    template <typename Result> [[gnu::always_inline]] operator Result() const {
        return static_cast<Result>(value);
    }
};
template <typename Value, typename... Arguments>
[[gnu::always_inline]] inline FailedResult<Value> failedValue(Value value, Arguments... /*args*/) {
    return {value};
}
template <typename Block, typename... Rest>
[[gnu::always_inline]] inline Block failedValue(TheBlock /*marker*/, Block block,
                                                Rest... /*rest*/) {
    return block;
}
template <Call call> struct ListedFailure;
#define VX_SEAM_LISTED_FAILURE(call, failed, ...)                                                  \
    template <> struct ListedFailure<Call::call> {                                                 \
        [[gnu::always_inline]] static auto value() { return failed; }                              \
    };
VX_SEAM_CALLS(VX_SEAM_LISTED_FAILURE, VX_SEAM_LISTED_FAILURE)
#undef VX_SEAM_LISTED_FAILURE
template <Call call, typename... Arguments>
[[gnu::always_inline]] inline auto failedResult(Arguments... arguments) {
    return failedValue(ListedFailure<call>::value(), arguments...);
}

#ifdef VX_TEST_SEAM
// Called at the start of `call` with the handle or view it was given, if any: counts and logs
// it and, when a rule says so, sets the last error and returns true so that the call fails at
// once.
bool injectedFailure(Call call, const void* subject = nullptr);
void recordSecurityAttributes(Call call, const SECURITY_ATTRIBUTES* attributes);
// Records the box while boxes are caught; true when it is not to be shown.
bool caughtMessageBox(LPCSTR text, LPCSTR caption, UINT type);
// Records a handle or view handed out (`acquired`) or released.
void recordHeld(const void* object, bool acquired);
// Records a local-heap block handed out (`allocated`) or given back.
void recordLocalBlock(const void* block, bool allocated);
// How many of the `wanted` bytes one read of a view's backing asks for: all, unless a test makes
// the backing give short reads.
std::size_t backingReadLength(std::size_t wanted);
// True, with errno set, when a test makes this system call fail here.
bool systemCallFails(SystemCall call);
#else
// Always inlined, so that not even an empty copy reaches the program, also in a build that
// inlines nothing else.
[[gnu::always_inline]] inline bool injectedFailure(Call /*call*/,
                                                   const void* /*subject*/ = nullptr) {
    return false;
}
[[gnu::always_inline]] inline void
recordSecurityAttributes(Call /*call*/, const SECURITY_ATTRIBUTES* /*attributes*/) {}
[[gnu::always_inline]] inline bool caughtMessageBox(LPCSTR /*text*/, LPCSTR /*caption*/,
                                                    UINT /*type*/) {
    return false;
}
[[gnu::always_inline]] inline void recordHeld(const void* /*object*/, bool /*acquired*/) {}
[[gnu::always_inline]] inline void recordLocalBlock(const void* /*block*/, bool /*allocated*/) {}
[[gnu::always_inline]] inline std::size_t backingReadLength(std::size_t wanted) {
    return wanted;
}
[[gnu::always_inline]] inline bool systemCallFails(SystemCall /*call*/) {
    return false;
}
#endif

#ifndef _WIN32
[[gnu::always_inline]] inline int fstat(int descriptor, struct stat* status) {
    return systemCallFails(SystemCall::Fstat) ? -1 : ::fstat(descriptor, status);
}
[[gnu::always_inline]] inline int fcntl(int descriptor, int command, int argument = 0) {
    return systemCallFails(SystemCall::Fcntl) ? -1 : ::fcntl(descriptor, command, argument);
}
[[gnu::always_inline]] inline int ftruncate(int descriptor, off_t length) {
    return systemCallFails(SystemCall::Ftruncate) ? -1 : ::ftruncate(descriptor, length);
}
[[gnu::always_inline]] inline int open(const char* path, int flags, mode_t mode) {
    return systemCallFails(SystemCall::Open) ? -1 : ::open(path, flags, mode);
}
#endif

} // namespace seam
