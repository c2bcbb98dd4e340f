// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The platform's side of the test seam: each call that the seam sees reports here first, from
// the stand-in natively and from the import hooks on Windows. Only the test variant
// (VX_TEST_SEAM) has them; in the program's stand-in they are empty and cost nothing.
#pragma once

#include "test_seam.h"

namespace seam {

#ifdef VX_TEST_SEAM
// Called at the start of `call`: counts and logs it and, when a rule says so, sets the last
// error and returns true so that the call fails at once.
bool injectedFailure(Call call, const void* subject = nullptr);
void recordSecurityAttributes(Call call, const SECURITY_ATTRIBUTES* attributes);
// Records the box while boxes are caught; true when it is not to be shown.
bool caughtMessageBox(LPCSTR text, LPCSTR caption, UINT type);
// Records a handle or view handed out (`acquired`) or released.
void recordHeld(const void* object, bool acquired);
// Records a local-heap block handed out (`allocated`) or given back.
void recordLocalBlock(const void* block, bool allocated);

// Each platform's part: made ready before a test first uses the seam (the import hooks on
// Windows).
void prepareSeam();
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
#endif

} // namespace seam
