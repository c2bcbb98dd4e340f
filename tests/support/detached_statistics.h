// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Undoes an attachment of the statistics, for tests that attach more than once in one process.
#pragma once

#include "FileMap.h"
#include "VXStatistics.h"

// A failed attachment lasts for the rest of a process, as the program runs once; a test that
// attaches again starts from nothing.
inline void detachStatistics() {
    delete VXStatistics::sharedMap;
    VXStatistics::sharedMap = nullptr;
    VXStatistics::useCount = 0;
}
