// Failure rules and call counts behind the stand-in's test seam.
#include "test_seam.h"

#include <array>

namespace standin {
namespace {

struct FailureRule {
    bool active = false;
    DWORD code = 0;
    // Compared with a count that starts at 1; 0 acts like 1, but with `once` it matches no call.
    unsigned nth = 0;
    bool once = false;
};

constexpr std::size_t callKinds = static_cast<std::size_t>(Call::Count);
std::array<FailureRule, callKinds> rules;
std::array<unsigned, callKinds> counts;
std::array<SeenSecurityAttributes, callKinds> seenAttributes;
std::vector<LoggedCall> log;

std::size_t indexOf(Call call) {
    return static_cast<std::size_t>(call);
}

} // namespace

void failCall(Call call, DWORD code, unsigned nth, bool once) {
    // Replaces the call's earlier rule but keeps its count, so calls made since the last reset
    // count towards `nth`.
    rules[indexOf(call)] = FailureRule{true, code, nth, once};
}

void resetSeam() {
    rules = {};
    counts = {};
    seenAttributes = {};
    log.clear();
}

unsigned callCount(Call call) {
    return counts[indexOf(call)];
}

std::vector<LoggedCall> callLog() {
    return log;
}

SeenSecurityAttributes lastSecurityAttributes(Call call) {
    return seenAttributes[indexOf(call)];
}

bool injectedFailure(Call call, const void* subject) {
    // Counting and logging come before the rule is checked, so calls made to fail are included.
    const unsigned count = ++counts[indexOf(call)];
    log.push_back(LoggedCall{call, subject});
    const FailureRule& rule = rules[indexOf(call)];
    // With nth 2 the first call passes and the second fails; the third passes under `once` (3 !=
    // 2), else fails.
    if (!rule.active || count < rule.nth || (rule.once && count != rule.nth)) {
        return false;
    }
    SetLastError(rule.code);
    return true;
}

void recordSecurityAttributes(Call call, const SECURITY_ATTRIBUTES* attributes) {
    SeenSecurityAttributes& seen = seenAttributes[indexOf(call)];
    seen.given = attributes != nullptr;
    // Copied, so the structure itself need not outlive the call.
    seen.value = attributes != nullptr ? *attributes : SECURITY_ATTRIBUTES{};
}

} // namespace standin
