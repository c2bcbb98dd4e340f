// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Records with known reports, shared by the report and end-to-end tests.
#pragma once

#include "test_support.h"

// The worked example: four set timestamps, two unset, and TX times and counters to split.
inline RecordImage workedExample() {
    RecordImage image;
    image.putStamp(0, stamp(2026, 12, 15, 13, 44, 15));
    image.putStamp(16, stamp(2026, 12, 15, 14, 2, 9, 250));
    image.putStamp(32, stamp(2026, 11, 30, 8, 0, 0));
    image.putStamp(48, stamp(2026, 12, 1, 10, 3, 4));
    image.putUint32(96, 93784005);
    image.putUint32(100, 0);
    image.putUint32(104, 7260);
    image.putUint32(108, 42);
    image.putUint32(112, 3);
    image.putUint32(116, 0);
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
    image.putStamp(0, stamp(2024, 2, 29, 23, 59, 59, 999));
    image.putStamp(16, stamp(2024, 3, 1, 0, 0, 1));
    image.putStamp(32, stamp(2024, 1, 31, 8, 15, 0));
    image.putStamp(48, stamp(2024, 1, 31, 9, 45, 30));
    image.putStamp(64, stamp(2024, 12, 31, 12, 0, 0));
    image.putStamp(80, stamp(2024, 12, 31, 12, 0, 5));
    image.putUint32(96, 5400000);
    image.putUint32(100, 5000);
    image.putUint32(104, 90061);
    image.putUint32(108, 1111);
    image.putUint32(112, 22);
    image.putUint32(116, 3);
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
    image.putStamp(0, stamp(2027, 3, 31, 6, 7, 8));
    image.putStamp(16, stamp(2027, 4, 30, 18, 19, 20));
    image.putStamp(32, stamp(2027, 11, 30, 1, 2, 3));
    image.putStamp(48, stamp(2027, 12, 1, 4, 5, 6));
    image.putStamp(64, stamp(2027, 6, 15, 13, 14, 15));
    image.putStamp(80, stamp(2027, 6, 15, 13, 14, 16));
    image.putUint32(96, 86400001);
    image.putUint32(100, 999);
    image.putUint32(104, 61);
    image.putUint32(108, 987654321);
    image.putUint32(112, 4294967295);
    image.putUint32(116, 65536);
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
