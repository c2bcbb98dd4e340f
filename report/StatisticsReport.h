// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The text report of one statistics record.
#pragma once

#include "ReportLines.h"
#include "VXStatistics.h"

#include <cstdint>
#include <ostream>

// std::strstream is the stream whose buffer the message box shows as one NUL-terminated text;
// it lives in libstdc++'s deprecated headers, which warn on inclusion.
#pragma push_macro("__DEPRECATED")
#undef __DEPRECATED
#include <strstream>
#pragma pop_macro("__DEPRECATED")

// Receives the report for the message box; lives for the whole run.
extern std::strstream reportStream;

// Appends the report's lines, each ended by a line feed but the last, and a final NUL. Each field
// is read where it is shown, so a record that may change meanwhile must be copied first
// (VXStatistics::takeSnapshot).
void writeStatisticsReport(std::ostream& out, const VXStatistics& statistics);

// The locale's long date, two spaces and its time; "N/A" when unset.
void writeTimestamp(std::ostream& out, const SYSTEMTIME& stamp);

// Days, hours, minutes, seconds and milliseconds, each part only when nonzero; "0" for nothing.
void writeDuration(std::ostream& out, std::uint64_t milliseconds);
