// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's part of the test seam: its calls report to the seam themselves, so there is
// nothing to put in place before a test uses it.
#include "test_seam.h"

namespace seam {

void prepareSeam() {}

} // namespace seam
