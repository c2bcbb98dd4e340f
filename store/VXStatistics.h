// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The controller's 120-byte statistics record, and where a record lives: the shared view or a
// private, empty copy.
#pragma once

#include "win32.h"

#include <cstddef>
#include <cstdint>

class FileMap;

// The memory image of this class is the layout of the shared mapping and of the statistics file:
// twelve fields, little-endian, no padding. A timestamp whose wDay is 0 is unset.
class VXStatistics {
  public:
    SYSTEMTIME lastOpened;
    SYSTEMTIME lastClosed;
    SYSTEMTIME longestOpened;  // open time of the longest session
    SYSTEMTIME longestClosed;  // close time of the longest session
    SYSTEMTIME shortestOpened; // open time of the shortest session
    SYSTEMTIME shortestClosed; // close time of the shortest session
    DWORD longestTxMs;         // TX time of the longest session, milliseconds
    DWORD shortestTxMs;        // TX time of the shortest session, milliseconds
    DWORD totalTxSeconds;      // total TX time, seconds
    DWORD qsoCount;
    DWORD gummitummeCount;
    DWORD longSpeakerTimeouts;

    // Hands out the shared record, or after an error report a private one. The security
    // attributes are used only when this call builds the mapping.
    static void* operator new(std::size_t size, SECURITY_ATTRIBUTES* securityAttributes);
    // Releases a private record, or one hold on the shared record. The constructor cannot throw,
    // so no placement form is needed. NOLINTNEXTLINE(misc-new-delete-overloads)
    static void operator delete(void* record);

    // Clears a private record; the shared record holds live statistics and is left alone.
    VXStatistics() noexcept;

    static bool isShared(const void* record);

    // Copies the live record into `snapshot`, so that a report shows the record as it stood at
    // one moment rather than a mix of two updates. False when the record could not be read (its
    // backing vanished under the view); the error report and "Using memory log only." are then
    // written, as for a record that could not be attached.
    static bool takeSnapshot(const VXStatistics& live, VXStatistics& snapshot);

    // The mapping behind the shared record, kept (even without a view) until the last release.
    static FileMap* sharedMap;
    // Shared records handed out in this process and not yet released.
    static std::int32_t useCount;
};

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit fields");
static_assert(sizeof(VXStatistics) == 120, "the record is exactly 120 bytes");
static_assert(offsetof(VXStatistics, lastOpened) == 0, "record layout");
static_assert(offsetof(VXStatistics, lastClosed) == 16, "record layout");
static_assert(offsetof(VXStatistics, longestOpened) == 32, "record layout");
static_assert(offsetof(VXStatistics, longestClosed) == 48, "record layout");
static_assert(offsetof(VXStatistics, shortestOpened) == 64, "record layout");
static_assert(offsetof(VXStatistics, shortestClosed) == 80, "record layout");
static_assert(offsetof(VXStatistics, longestTxMs) == 96, "record layout");
static_assert(offsetof(VXStatistics, shortestTxMs) == 100, "record layout");
static_assert(offsetof(VXStatistics, totalTxSeconds) == 104, "record layout");
static_assert(offsetof(VXStatistics, qsoCount) == 108, "record layout");
static_assert(offsetof(VXStatistics, gummitummeCount) == 112, "record layout");
static_assert(offsetof(VXStatistics, longSpeakerTimeouts) == 116, "record layout");
