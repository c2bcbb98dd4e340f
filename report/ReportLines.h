// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The report's lines: what the report shows, in order. A header of its own, so that a program
// that needs only the lines (the benchmark's baseline) takes no report stream.
#pragma once

#include "VXStatistics.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One line of the report: its label, then what it shows of the record's field at `field` (an
// offset into VXStatistics); a Text line shows no field and gives none.
struct ReportLine {
    enum Kind { Text, Timestamp, Milliseconds, Seconds, Count };
    Kind kind;
    const char* label;
    std::size_t field{};

    // The line's field in a record's image (which need not be aligned): a timestamp, a number, or
    // for Milliseconds and Seconds the duration in milliseconds.
    SYSTEMTIME timestampIn(const void* record) const { return fieldIn<SYSTEMTIME>(record); }
    std::uint32_t numberIn(const void* record) const { return fieldIn<std::uint32_t>(record); }
    std::uint64_t millisecondsIn(const void* record) const {
        return std::uint64_t{numberIn(record)} * (kind == Seconds ? 1000 : 1);
    }

    template <typename Field> Field fieldIn(const void* record) const {
        Field value;
        std::memcpy(&value, static_cast<const char*>(record) + field, sizeof value);
        return value;
    }
};

// The report's lines in order, blank lines included: its one description, which the report is
// written from. Its length is its rows', so a row left out is a line missing, never an empty row.
inline constexpr ReportLine reportLines[] = {
    {ReportLine::Text, "Current statistics from Vexmoor logfile:"},
    {ReportLine::Text, ""},
    {ReportLine::Timestamp, "Last opened time:\t\t", offsetof(VXStatistics, lastOpened)},
    {ReportLine::Timestamp, "Last closed time:\t\t", offsetof(VXStatistics, lastClosed)},
    {ReportLine::Text, ""},
    {ReportLine::Timestamp, "Longest session's open time:\t",
     offsetof(VXStatistics, longestOpened)},
    {ReportLine::Timestamp, "Longest session's close time:\t",
     offsetof(VXStatistics, longestClosed)},
    {ReportLine::Text, ""},
    {ReportLine::Timestamp, "Shortest session's open time:\t",
     offsetof(VXStatistics, shortestOpened)},
    {ReportLine::Timestamp, "Shortest session's close time:\t",
     offsetof(VXStatistics, shortestClosed)},
    {ReportLine::Text, ""},
    {ReportLine::Milliseconds, "Longest session TX time:\t", offsetof(VXStatistics, longestTxMs)},
    {ReportLine::Milliseconds, "Shortest session TX time:\t", offsetof(VXStatistics, shortestTxMs)},
    {ReportLine::Text, ""},
    {ReportLine::Seconds, "Total TX time:\t\t", offsetof(VXStatistics, totalTxSeconds)},
    {ReportLine::Text, ""},
    {ReportLine::Count, "QSO count:\t\t", offsetof(VXStatistics, qsoCount)},
    {ReportLine::Count, "Gummitumme count:\t", offsetof(VXStatistics, gummitummeCount)},
    {ReportLine::Count, "Long speaker timeouts:\t", offsetof(VXStatistics, longSpeakerTimeouts)},
};

// A row written short would have no label; the report would stream a null pointer.
constexpr bool everyLineHasALabel() {
    for (const ReportLine& line : reportLines) {
        if (line.label == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(everyLineHasALabel(), "a row of reportLines without its label");
