// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The report's lines: what the report shows, in order. A file of its own, so that a program that
// needs only the lines (the benchmark's baseline) links no report stream.
#include "StatisticsReport.h"

const ReportLine reportLines[19] = {
    {ReportLine::Text, "Current statistics from Vexmoor logfile:", 0},
    {ReportLine::Text, "", 0},
    {ReportLine::Timestamp, "Last opened time:\t\t", offsetof(VXStatistics, lastOpened)},
    {ReportLine::Timestamp, "Last closed time:\t\t", offsetof(VXStatistics, lastClosed)},
    {ReportLine::Text, "", 0},
    {ReportLine::Timestamp, "Longest session's open time:\t",
     offsetof(VXStatistics, longestOpened)},
    {ReportLine::Timestamp, "Longest session's close time:\t",
     offsetof(VXStatistics, longestClosed)},
    {ReportLine::Text, "", 0},
    {ReportLine::Timestamp, "Shortest session's open time:\t",
     offsetof(VXStatistics, shortestOpened)},
    {ReportLine::Timestamp, "Shortest session's close time:\t",
     offsetof(VXStatistics, shortestClosed)},
    {ReportLine::Text, "", 0},
    {ReportLine::Milliseconds, "Longest session TX time:\t", offsetof(VXStatistics, longestTxMs)},
    {ReportLine::Milliseconds, "Shortest session TX time:\t", offsetof(VXStatistics, shortestTxMs)},
    {ReportLine::Text, "", 0},
    {ReportLine::Seconds, "Total TX time:\t\t", offsetof(VXStatistics, totalTxSeconds)},
    {ReportLine::Text, "", 0},
    {ReportLine::Count, "QSO count:\t\t", offsetof(VXStatistics, qsoCount)},
    {ReportLine::Count, "Gummitumme count:\t", offsetof(VXStatistics, gummitummeCount)},
    {ReportLine::Count, "Long speaker timeouts:\t", offsetof(VXStatistics, longSpeakerTimeouts)},
};
