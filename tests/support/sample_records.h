// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Records with known reports, shared by the tests that check what the program shows, and the
// records that the binary files of the report fuzzer's seeds and of the benchmark hold.
#pragma once

#include "test_support.h"

#include <algorithm>
#include <iterator>

// The worked example: four set timestamps, two unset, and TX times and counters to split.
inline RecordImage workedExample() {
    RecordImage image;
    VXStatistics& record = image.as<VXStatistics>();
    record.lastOpened = stamp(2026, 12, 15, 13, 44, 15);
    record.lastClosed = stamp(2026, 12, 15, 14, 2, 9, 250);
    record.longestOpened = stamp(2026, 11, 30, 8, 0, 0);
    record.longestClosed = stamp(2026, 12, 1, 10, 3, 4);
    record.longestTxMs = 93784005;
    record.shortestTxMs = 0;
    record.totalTxSeconds = 7260;
    record.qsoCount = 42;
    record.gummitummeCount = 3;
    record.longSpeakerTimeouts = 0;
    return image;
}

inline const char emptyReport[] = "Current statistics from Vexmoor logfile:\n"
                                  "\n"
                                  "Last opened time:\t\tN/A\n"
                                  "Last closed time:\t\tN/A\n"
                                  "\n"
                                  "Longest session's open time:\tN/A\n"
                                  "Longest session's close time:\tN/A\n"
                                  "\n"
                                  "Shortest session's open time:\tN/A\n"
                                  "Shortest session's close time:\tN/A\n"
                                  "\n"
                                  "Longest session TX time:\t0\n"
                                  "Shortest session TX time:\t0\n"
                                  "\n"
                                  "Total TX time:\t\t0\n"
                                  "\n"
                                  "QSO count:\t\t0\n"
                                  "Gummitumme count:\t0\n"
                                  "Long speaker timeouts:\t0";

inline const char workedExampleReport[] =
    "Current statistics from Vexmoor logfile:\n"
    "\n"
    "Last opened time:\t\tTuesday, December 15, 2026  1:44:15 PM\n"
    "Last closed time:\t\tTuesday, December 15, 2026  2:02:09 PM\n"
    "\n"
    "Longest session's open time:\tMonday, November 30, 2026  8:00:00 AM\n"
    "Longest session's close time:\tTuesday, December 1, 2026  10:03:04 AM\n"
    "\n"
    "Shortest session's open time:\tN/A\n"
    "Shortest session's close time:\tN/A\n"
    "\n"
    "Longest session TX time:\t1 day 2 hours 3 minutes 4 seconds 5 ms\n"
    "Shortest session TX time:\t0\n"
    "\n"
    "Total TX time:\t\t2 hours 1 minute \n"
    "\n"
    "QSO count:\t\t42\n"
    "Gummitumme count:\t3\n"
    "Long speaker timeouts:\t0";

// Two updates of a live record that differ in every field, for reports that must show one of
// them and never a mix. A mix of their dates can name a day that does not exist (29 February
// 2027, 31 February 2024), which would show as plain numbers.
inline RecordImage firstUpdate() {
    RecordImage image;
    VXStatistics& record = image.as<VXStatistics>();
    record.lastOpened = stamp(2024, 2, 29, 23, 59, 59, 999);
    record.lastClosed = stamp(2024, 3, 1, 0, 0, 1);
    record.longestOpened = stamp(2024, 1, 31, 8, 15, 0);
    record.longestClosed = stamp(2024, 1, 31, 9, 45, 30);
    record.shortestOpened = stamp(2024, 12, 31, 12, 0, 0);
    record.shortestClosed = stamp(2024, 12, 31, 12, 0, 5);
    record.longestTxMs = 5400000;
    record.shortestTxMs = 5000;
    record.totalTxSeconds = 90061;
    record.qsoCount = 1111;
    record.gummitummeCount = 22;
    record.longSpeakerTimeouts = 3;
    return image;
}

inline const char firstUpdateReport[] =
    "Current statistics from Vexmoor logfile:\n"
    "\n"
    "Last opened time:\t\tThursday, February 29, 2024  11:59:59 PM\n"
    "Last closed time:\t\tFriday, March 1, 2024  12:00:01 AM\n"
    "\n"
    "Longest session's open time:\tWednesday, January 31, 2024  8:15:00 AM\n"
    "Longest session's close time:\tWednesday, January 31, 2024  9:45:30 AM\n"
    "\n"
    "Shortest session's open time:\tTuesday, December 31, 2024  12:00:00 PM\n"
    "Shortest session's close time:\tTuesday, December 31, 2024  12:00:05 PM\n"
    "\n"
    "Longest session TX time:\t1 hour 30 minutes \n"
    "Shortest session TX time:\t5 seconds \n"
    "\n"
    "Total TX time:\t\t1 day 1 hour 1 minute 1 second \n"
    "\n"
    "QSO count:\t\t1111\n"
    "Gummitumme count:\t22\n"
    "Long speaker timeouts:\t3";

inline RecordImage secondUpdate() {
    RecordImage image;
    VXStatistics& record = image.as<VXStatistics>();
    record.lastOpened = stamp(2027, 3, 31, 6, 7, 8);
    record.lastClosed = stamp(2027, 4, 30, 18, 19, 20);
    record.longestOpened = stamp(2027, 11, 30, 1, 2, 3);
    record.longestClosed = stamp(2027, 12, 1, 4, 5, 6);
    record.shortestOpened = stamp(2027, 6, 15, 13, 14, 15);
    record.shortestClosed = stamp(2027, 6, 15, 13, 14, 16);
    record.longestTxMs = 86400001;
    record.shortestTxMs = 999;
    record.totalTxSeconds = 61;
    record.qsoCount = 987654321;
    record.gummitummeCount = 4294967295;
    record.longSpeakerTimeouts = 65536;
    return image;
}

inline const char secondUpdateReport[] =
    "Current statistics from Vexmoor logfile:\n"
    "\n"
    "Last opened time:\t\tWednesday, March 31, 2027  6:07:08 AM\n"
    "Last closed time:\t\tFriday, April 30, 2027  6:19:20 PM\n"
    "\n"
    "Longest session's open time:\tTuesday, November 30, 2027  1:02:03 AM\n"
    "Longest session's close time:\tWednesday, December 1, 2027  4:05:06 AM\n"
    "\n"
    "Shortest session's open time:\tTuesday, June 15, 2027  1:14:15 PM\n"
    "Shortest session's close time:\tTuesday, June 15, 2027  1:14:16 PM\n"
    "\n"
    "Longest session TX time:\t1 day 1 ms\n"
    "Shortest session TX time:\t999 ms\n"
    "\n"
    "Total TX time:\t\t1 minute 1 second \n"
    "\n"
    "QSO count:\t\t987654321\n"
    "Gummitumme count:\t4294967295\n"
    "Long speaker timeouts:\t65536";

// Every byte 0xFF: the largest counts and TX times, and six timestamps that are set (wDay is not
// 0) but that no locale can render.
inline RecordImage allOnes() {
    RecordImage image;
    std::fill(std::begin(image.bytes), std::end(image.bytes), 0xFF);
    return image;
}

// Timestamps out of the locale's range or naming no day, each in a part of its own, and TX times
// at the bounds of their units.
inline RecordImage outOfRangeStamps() {
    RecordImage image;
    VXStatistics& record = image.as<VXStatistics>();
    record.lastOpened = stamp(2026, 13, 15, 25, 61, 61, 1000);
    record.lastClosed = stamp(0, 0, 1);
    record.longestOpened = stamp(1600, 12, 31, 23, 59, 59);
    record.longestClosed = stamp(30828, 1, 1);
    record.shortestOpened = stamp(2025, 2, 29);
    record.shortestClosed = stamp(65535, 2, 30, 24, 60, 60);
    record.longestTxMs = 1000;
    record.shortestTxMs = 86400000;
    record.totalTxSeconds = 4294968;
    record.qsoCount = 1;
    record.gummitummeCount = 2;
    record.longSpeakerTimeouts = 4294967295;
    return image;
}

// The benchmark's record: every timestamp set, so that the report makes all twelve locale calls.
inline RecordImage fullRecord() {
    RecordImage image;
    VXStatistics& record = image.as<VXStatistics>();
    record.lastOpened = stamp(2026, 12, 15, 13, 44, 15);
    record.lastClosed = stamp(2026, 12, 15, 14, 2, 9);
    record.longestOpened = stamp(2026, 11, 30, 8, 0, 0);
    record.longestClosed = stamp(2026, 12, 1, 10, 3, 4);
    record.shortestOpened = stamp(2026, 12, 3, 19, 30, 0);
    record.shortestClosed = stamp(2026, 12, 3, 19, 30, 12);
    record.longestTxMs = 93784005;
    record.shortestTxMs = 1500;
    record.totalTxSeconds = 7260;
    record.qsoCount = 42;
    record.gummitummeCount = 3;
    record.longSpeakerTimeouts = 1;
    return image;
}

// The binary files that hold a record, each with its source above; a file of a record that is
// not listed here has no source.
struct RecordFile {
    const char* path; // in the source tree
    RecordImage (*image)();
};
inline const RecordFile recordFiles[] = {
    {"fuzz/regressions/empty-record", [] { return RecordImage{}; }},
    {"fuzz/regressions/worked-example", workedExample},
    {"fuzz/regressions/all-ones", allOnes},
    {"fuzz/regressions/out-of-range-stamps", outOfRangeStamps},
    {"bench/full-record.bin", fullRecord},
};
