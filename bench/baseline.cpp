// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The least that vxstats' job needs, for the whole-process benchmark: map the statistics file,
// make the same twelve locale calls and write, with stdio, the same bytes to standard output as
// vxstats writes there for the record (its console line, the box's caption and the report), as
// long as the locale's dates and times fit the 80-byte buffer. The record's layout and the
// report's lines are the program's own headers; none of the report's code is linked.
#include "ReportLines.h"
#include "VXStatistics.h"
#include "win32.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

void stamp(const char* label, const SYSTEMTIME& time) {
    if (time.wDay == 0) {
        std::printf("%sN/A\n", label);
        return;
    }
    char date[80];
    char clock[80];
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE | LOCALE_USE_CP_ACP, &time, nullptr, date,
                       sizeof date) == 0) {
        std::snprintf(date, sizeof date, "%04u-%02u-%02u", unsigned{time.wYear},
                      unsigned{time.wMonth}, unsigned{time.wDay});
    }
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_USE_CP_ACP, &time, nullptr, clock,
                       sizeof clock) == 0) {
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", unsigned{time.wHour},
                      unsigned{time.wMinute}, unsigned{time.wSecond});
    }
    std::printf("%s%s  %s\n", label, date, clock);
}

// Each nonzero part with its unit, "0" for none.
void duration(const char* label, std::uint64_t ms) {
    std::printf("%s", label);
    if (ms == 0) {
        std::printf("0\n");
        return;
    }
    const struct {
        std::uint64_t length;
        const char* singular;
        const char* plural;
    } units[] = {{86400000, " day ", " days "},
                 {3600000, " hour ", " hours "},
                 {60000, " minute ", " minutes "},
                 {1000, " second ", " seconds "}};
    for (const auto& unit : units) {
        const std::uint64_t count = ms / unit.length;
        ms %= unit.length;
        if (count != 0) {
            std::printf("%llu%s", static_cast<unsigned long long>(count),
                        count < 2 ? unit.singular : unit.plural);
        }
    }
    if (ms != 0) {
        std::printf("%llu ms", static_cast<unsigned long long>(ms));
    }
    std::printf("\n");
}

} // namespace

int main() {
    const int file = open("vexmoor_stat.dat", O_RDWR | O_CREAT, 0666);
    if (file == -1 || ftruncate(file, sizeof(VXStatistics)) != 0) {
        return 1;
    }
    void* view = mmap(nullptr, sizeof(VXStatistics), PROT_READ, MAP_SHARED, file, 0);
    if (view == MAP_FAILED) {
        return 1;
    }
    std::printf("Using vexmoor_stat.dat log file.\nVexmoor Statistics Utility ver 1.01\n");
    for (const ReportLine& line : reportLines) {
        switch (line.kind) {
        case ReportLine::Text:
            std::printf("%s\n", line.label);
            break;
        case ReportLine::Timestamp:
            stamp(line.label, line.timestampIn(view));
            break;
        case ReportLine::Milliseconds:
        case ReportLine::Seconds:
            duration(line.label, line.millisecondsIn(view));
            break;
        case ReportLine::Count:
            std::printf("%s%u\n", line.label, line.numberIn(view));
            break;
        }
    }
    munmap(view, sizeof(VXStatistics));
    close(file);
    return 0;
}
