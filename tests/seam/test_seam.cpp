// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The test seam's rules, counts, log, seen arguments and caught boxes, shared by both platforms.
#include "test_seam.h"

#include <array>
#include <cerrno>
#include <set>
#include <utility>

namespace seam {
namespace {

// A default rule is inactive, so its call is counted and logged but not failed. The position in
// nth is matched against the running count of that call, which starts at the last reset and not
// when the rule is set.
struct FailureRule {
    bool active = false;
    DWORD code = 0;
    unsigned nth = 0;
    bool once = false;
};

// Count closes the enumeration, so it sizes the tables below; one index reaches a call's rule,
// count, action and seen attributes.
constexpr std::size_t callKinds = static_cast<std::size_t>(Call::Count);
std::array<FailureRule, callKinds> rules;
std::array<unsigned, callKinds> counts;
std::array<std::function<void(unsigned)>, callKinds> actions;
std::array<SeenSecurityAttributes, callKinds> seenAttributes;
std::vector<LoggedCall> log;
bool catching = false;
std::vector<CaughtBox> boxes;
std::set<const void*> heldObjectSet; // handles and views handed out and not yet released
std::set<const void*> localBlocks;
std::size_t backingReadMost = 0; // 0: no limit

struct SystemCallRule {
    int error = 0;
    unsigned callsLeft = 0; // the call that brings it to 0 fails; 0: none will
    bool onward = false;    // and every one after it
};
std::array<SystemCallRule, static_cast<std::size_t>(SystemCall::Count)> systemCallRules;

// Adds a thing handed out to its set, or takes a released one out; null is never one.
void track(std::set<const void*>& things, const void* thing, bool handedOut) {
    if (thing == nullptr) {
        return;
    }
    // A set keeps each address once: handing out the same one twice counts as one held thing, and
    // releasing an unknown one changes nothing.
    if (handedOut) {
        things.insert(thing);
    } else {
        things.erase(thing);
    }
}

std::size_t indexOf(Call call) {
    return static_cast<std::size_t>(call);
}

} // namespace

std::ostream& operator<<(std::ostream& out, const LoggedCall& logged) {
    out << nameOf(logged.call);
    if (logged.subject != nullptr) {
        out << "(" << logged.subject << ")";
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const std::vector<LoggedCall>& calls) {
    out << "[";
    const char* separator = "";
    for (const LoggedCall& logged : calls) {
        out << separator << logged;
        separator = ", ";
    }
    return out << "]";
}

void failCall(Call call, DWORD code, unsigned nth, bool once) {
    prepareSeam();
    rules[indexOf(call)] = FailureRule{true, code, nth, once};
}

void failSystemCall(SystemCall call, int error, unsigned nth, bool onward) {
    // Replaces a rule still counting down for this call, so the countdown starts afresh here.
    systemCallRules[static_cast<std::size_t>(call)] = SystemCallRule{error, nth, onward};
}

void beforeCall(Call call, std::function<void(unsigned count)> action) {
    prepareSeam();
    actions[indexOf(call)] = std::move(action);
}

void resetSeam() {
    prepareSeam();
    rules = {};
    actions = {};
    counts = {};
    seenAttributes = {};
    log.clear();
    catching = false;
    boxes.clear();
    // Things still held are forgotten here, so releasing them later leaves the new count alone.
    heldObjectSet.clear();
    localBlocks.clear();
    backingReadMost = 0;
    systemCallRules = {};
}

void shortenBackingReads(std::size_t most) {
    backingReadMost = most;
}

unsigned callCount(Call call) {
    return counts[indexOf(call)];
}

std::vector<LoggedCall> callLog() {
    // The caller gets a copy, which calls made afterwards do not extend.
    return log;
}

SeenSecurityAttributes lastSecurityAttributes(Call call) {
    return seenAttributes[indexOf(call)];
}

unsigned heldObjects() {
    return static_cast<unsigned>(heldObjectSet.size());
}

unsigned heldLocalBlocks() {
    return static_cast<unsigned>(localBlocks.size());
}

void catchMessageBoxes() {
    prepareSeam();
    catching = true;
}

std::vector<CaughtBox> caughtBoxes() {
    return boxes;
}

bool injectedFailure(Call call, const void* subject) {
    // Counting and logging come before the rule is consulted, so failed calls show in both.
    const unsigned count = ++counts[indexOf(call)];
    log.push_back(LoggedCall{call, subject});
    const FailureRule& rule = rules[indexOf(call)];
    // With nth 3 and once, calls 1 and 2 pass, call 3 fails and call 4 passes; without once, call
    // 4 fails too.
    if (!rule.active || count < rule.nth || (rule.once && count != rule.nth)) {
        const auto& action = actions[indexOf(call)];
        if (action) {
            action(count);
        }
        return false;
    }
    SetLastError(rule.code);
    return true;
}

void recordSecurityAttributes(Call call, const SECURITY_ATTRIBUTES* attributes) {
    SeenSecurityAttributes& seen = seenAttributes[indexOf(call)];
    seen.given = attributes != nullptr;
    // A null argument clears the value, so nothing from an earlier call lingers. The copy is
    // shallow: its descriptor pointer still refers to the caller's memory.
    seen.value = attributes != nullptr ? *attributes : SECURITY_ATTRIBUTES{};
}

void recordHeld(const void* object, bool acquired) {
    track(heldObjectSet, object, acquired);
}

void recordLocalBlock(const void* block, bool allocated) {
    track(localBlocks, block, allocated);
}

std::size_t backingReadLength(std::size_t wanted) {
    // With a limit of 4, a wish for 10 bytes gives 4 and a wish for 3 gives 3.
    return backingReadMost != 0 && wanted > backingReadMost ? backingReadMost : wanted;
}

bool systemCallFails(SystemCall call) {
    SystemCallRule& rule = systemCallRules[static_cast<std::size_t>(call)];
    // Testing for 0 first keeps the unsigned counter from wrapping. Starting at 3, it goes to 2,
    // then 1, and the third call reaches 0 and fails.
    if (rule.callsLeft == 0 || --rule.callsLeft != 0) {
        return false;
    }
    // Setting it back to 1 makes the next call reach 0 again, so an onward rule keeps failing; 0
    // retires the rule.
    rule.callsLeft = rule.onward ? 1 : 0;
    errno = rule.error;
    return true;
}

bool caughtMessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    if (catching) {
        // Null becomes empty text because a std::string must not be built from a null pointer.
        boxes.push_back(CaughtBox{text != nullptr ? text : "", caption != nullptr ? caption : "",
                                  type, heldObjects()});
    }
    return catching;
}

} // namespace seam
