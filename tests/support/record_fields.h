// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The record's fields and the report's line for each, written here apart from the report's own
// table (reportLines), so that the tests and the report fuzzer that read this check that table
// instead of repeating whatever it says. The fields must cover the record, in order: a field added
// to VXStatistics stops the build here until it is listed, with the line that shows it.
#pragma once

#include "VXStatistics.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

struct RecordField {
    enum Shown { Timestamp, Milliseconds, Seconds, Count };
    const char* name;
    std::size_t offset;
    std::size_t size;
    Shown shown;
    const char* label; // the report's line for the field starts with it

    // What the line shows, in milliseconds for a duration.
    std::uint64_t valueIn(const unsigned char* record) const {
        std::uint32_t value;
        std::memcpy(&value, record + offset, sizeof value);
        return shown == Seconds ? value * std::uint64_t{1000} : value;
    }
    SYSTEMTIME stampIn(const unsigned char* record) const {
        SYSTEMTIME value;
        std::memcpy(&value, record + offset, sizeof value);
        return value;
    }
};

#define VX_RECORD_FIELD(field, shown, label)                                                       \
    RecordField {                                                                                  \
#field, offsetof(VXStatistics, field), sizeof(VXStatistics::field), RecordField::shown,    \
            label                                                                                  \
    }
inline constexpr RecordField recordFields[] = {
    VX_RECORD_FIELD(lastOpened, Timestamp, "Last opened time:\t\t"),
    VX_RECORD_FIELD(lastClosed, Timestamp, "Last closed time:\t\t"),
    VX_RECORD_FIELD(longestOpened, Timestamp, "Longest session's open time:\t"),
    VX_RECORD_FIELD(longestClosed, Timestamp, "Longest session's close time:\t"),
    VX_RECORD_FIELD(shortestOpened, Timestamp, "Shortest session's open time:\t"),
    VX_RECORD_FIELD(shortestClosed, Timestamp, "Shortest session's close time:\t"),
    VX_RECORD_FIELD(longestTxMs, Milliseconds, "Longest session TX time:\t"),
    VX_RECORD_FIELD(shortestTxMs, Milliseconds, "Shortest session TX time:\t"),
    VX_RECORD_FIELD(totalTxSeconds, Seconds, "Total TX time:\t\t"),
    VX_RECORD_FIELD(qsoCount, Count, "QSO count:\t\t"),
    VX_RECORD_FIELD(gummitummeCount, Count, "Gummitumme count:\t"),
    VX_RECORD_FIELD(longSpeakerTimeouts, Count, "Long speaker timeouts:\t"),
};
#undef VX_RECORD_FIELD

// Each field starts where the one before it ends, the last one ends the record, and each has the
// size of what it shows.
constexpr bool fieldsCoverTheRecord() {
    std::size_t next = 0;
    for (const RecordField& field : recordFields) {
        const std::size_t size =
            field.shown == RecordField::Timestamp ? sizeof(SYSTEMTIME) : sizeof(std::uint32_t);
        if (field.offset != next || field.size != size) {
            return false;
        }
        next += field.size;
    }
    return next == sizeof(VXStatistics);
}
static_assert(fieldsCoverTheRecord(), "recordFields lists every field of VXStatistics, in order");

// Whether a byte of the field reaches its line. The line of a timestamp leaves out two of its
// parts: the locale computes the day of the week from the date, and the time is shown to the
// second.
constexpr bool reachesItsLine(const RecordField& field, std::size_t byte) {
    if (field.shown != RecordField::Timestamp) {
        return true;
    }
    const std::size_t part = (byte - field.offset) / 2 * 2;
    return part != offsetof(SYSTEMTIME, wDayOfWeek) && part != offsetof(SYSTEMTIME, wMilliseconds);
}
