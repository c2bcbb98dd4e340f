// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The text report of one statistics record.
#pragma once

#include "VXStatistics.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>

// std::strstream is the stream whose buffer the message box shows as one NUL-terminated text;
// it lives in libstdc++'s deprecated headers, which warn on inclusion.
#pragma push_macro("__DEPRECATED")
#undef __DEPRECATED
#include <strstream>
#pragma pop_macro("__DEPRECATED")

// Receives the report for the message box; lives for the whole run.
extern std::strstream reportStream;

// One line of the report: its label, then what it shows of the record's field at `field` (an
// offset into VXStatistics), if anything.
struct ReportLine {
    enum Kind { Text, Timestamp, Milliseconds, Seconds, Count };
    Kind kind;
    const char* label;
    std::size_t field;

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
// written from and which its checks read.
extern const ReportLine reportLines[19];

// Appends the report's lines, each ended by a line feed but the last, and a final NUL. Each field
// is read where it is shown, so a record that may change meanwhile must be copied first
// (VXStatistics::takeSnapshot).
void writeStatisticsReport(std::ostream& out, const VXStatistics& statistics);

// The locale's long date, two spaces and its time; "N/A" when unset.
void writeTimestamp(std::ostream& out, const SYSTEMTIME& stamp);

// Days, hours, minutes, seconds and milliseconds, each part only when nonzero; "0" for nothing.
void writeDuration(std::ostream& out, std::uint64_t milliseconds);
