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
