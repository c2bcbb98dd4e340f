// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Test-only control of the platform calls: make a chosen call fail, count calls and log their
// order, see the security attributes a call received, catch message boxes, count what is held.
// Only test programs carry it: natively the stand-in's variant that test programs link
// (VX_TEST_SEAM), on Windows hooks that a test program puts into its own import table. The calls
// it knows are listed in seam_hooks.h.
#pragma once

#include "seam_hooks.h"
#include "win32.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace seam {

// What the list in seam_hooks.h says of each call.
enum class Role { Acquires, Releases, Frees, Neither };
enum class MadeIn { Always, FromFile, OnError };
struct CallFacts {
    const char* name;
    DWORD sweepError;
    Role role;
    MadeIn madeIn;
};
#define VX_SEAM_FACTS(call, failed, error, role, made)                                             \
    CallFacts{#call, error, Role::role, MadeIn::made},
#define VX_SEAM_SYSTEM_FACTS(call, failed, error, role, made, dll)                                 \
    VX_SEAM_FACTS(call, failed, error, role, made)
inline constexpr CallFacts callFacts[] = {VX_SEAM_CALLS(VX_SEAM_SYSTEM_FACTS, VX_SEAM_FACTS)};
#undef VX_SEAM_SYSTEM_FACTS
#undef VX_SEAM_FACTS
constexpr const CallFacts& factsOf(Call call) {
    return callFacts[static_cast<std::size_t>(call)];
}
inline const char* nameOf(Call call) {
    return call < Call::Count ? factsOf(call).name : "?";
}

// From the nth call on (counting from 1 after the last reset), `call` fails with `code`;
// with `once`, only the nth call fails.
void failCall(Call call, DWORD code, unsigned nth = 1, bool once = false);

// The nth call of the stand-in's system call `call` from now on (counting from 1) fails with
// errno `error`: only that one, or with `onward` every one from it on; natively only.
void failSystemCall(SystemCall call, int error, unsigned nth = 1, bool onward = false);

// Runs `action` at each call of `call` (but a failed one), before the call does its work, with
// the call's count: for a test that changes the world between two calls.
void beforeCall(Call call, std::function<void(unsigned count)> action);

// Clears every failure rule, action, count, log and recorded argument, and stops catching boxes.
void resetSeam();

unsigned callCount(Call call);

// The calls since the last reset, in order, each with the handle or view address it was given
// (null for the calls that take neither).
struct LoggedCall {
    Call call;
    const void* subject;
    bool operator==(const LoggedCall& other) const {
        return std::tie(call, subject) == std::tie(other.call, other.subject);
    }
};
std::vector<LoggedCall> callLog();
std::ostream& operator<<(std::ostream& out, const LoggedCall& logged);
std::ostream& operator<<(std::ostream& out, const std::vector<LoggedCall>& calls);

// What the last CreateFileA or CreateFileMappingA call received as security attributes.
struct SeenSecurityAttributes {
    bool given = false;
    SECURITY_ATTRIBUTES value{};
};
SeenSecurityAttributes lastSecurityAttributes(Call call);

// The handles and views handed out since the last reset and not yet released.
unsigned heldObjects();

// The local-heap blocks handed out by LocalAlloc since the last reset and not yet freed.
unsigned heldLocalBlocks();

// While catching, MessageBoxA shows nothing and returns IDOK; each box is recorded, with what
// was held when it was asked for. A box that the seam makes fail is recorded as well.
struct CaughtBox {
    std::string text;
    std::string caption;
    UINT type;
    unsigned heldObjects;
};
void catchMessageBoxes();
std::vector<CaughtBox> caughtBoxes();

// From now on each read of a view's backing gives at most `most` bytes, as a file on a network
// or FUSE file system may; 0 lets each read give all it can again, as resetSeam does. Natively
// only: on Windows the copies read through the system.
void shortenBackingReads(std::size_t most);

// Made ready before a test first uses the seam: the import hooks on Windows; nothing natively,
// where the stand-in's calls report to the seam themselves.
void prepareSeam();

} // namespace seam
