// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The least program that does vxstats' job as vxstats is designed to do it, for the
// whole-process benchmark: map the statistics file, make the same twelve locale calls, write the
// report into a namespace-scope, default-constructed std::strstream (the stream the message box
// shows), and write the console line and the box's caption and text through std::cout, so that
// standard output gets the same bytes as from vxstats for the record, as long as the locale's
// dates and times fit the 80-byte buffer. The streams are the design's, so the baseline pays for
// them too; what it leaves out is vxstats' own work besides (finding the controller's object, the
// version block, the checks). The record's layout and the report's lines are the program's own
// headers; none of the report's code is linked. bench/whole-process builds it as the .debs build
// vxstats: the same compiler, optimisation and hardening flags.
#include "ReportLines.h"
#include "VXStatistics.h"
#include "win32.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>

// std::strstream lives in libstdc++'s deprecated headers, which warn on inclusion.
#pragma push_macro("__DEPRECATED")
#undef __DEPRECATED
#include <strstream>
#pragma pop_macro("__DEPRECATED")

namespace {

std::strstream report;

void stamp(const SYSTEMTIME& time) {
    if (time.wDay == 0) {
        report << "N/A";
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
    report << date << "  " << clock;
}

// Each nonzero part with its unit, "0" for none.
void duration(std::uint64_t ms) {
    if (ms == 0) {
        report << '0';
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
            report << count << (count < 2 ? unit.singular : unit.plural);
        }
    }
    if (ms != 0) {
        report << ms << " ms";
    }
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
    std::cout << "Using vexmoor_stat.dat log file.\n";
    for (const ReportLine& line : reportLines) {
        if (&line != reportLines) {
            report << '\n';
        }
        report << line.label;
        switch (line.kind) {
        case ReportLine::Text:
            break;
        case ReportLine::Timestamp:
            stamp(line.timestampIn(view));
            break;
        case ReportLine::Milliseconds:
        case ReportLine::Seconds:
            duration(line.millisecondsIn(view));
            break;
        case ReportLine::Count:
            report << line.numberIn(view);
            break;
        }
    }
    report << std::ends;
    munmap(view, sizeof(VXStatistics));
    close(file);
    std::cout << "Vexmoor Statistics Utility ver 1.01\n" << report.str() << '\n';
    report.freeze(false);
    return 0;
}
