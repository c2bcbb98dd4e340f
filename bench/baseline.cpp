// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The least that vxstats' job needs, for the whole-process benchmark: map the statistics file,
// make the same twelve locale calls and write the same lines with stdio. The record's layout and
// the report's lines are the program's own headers; none of the report's code is linked.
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
    char date[80] = "N/A";
    char clock[80] = "";
    if (time.wDay != 0) {
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE | LOCALE_USE_CP_ACP, &time, nullptr, date,
                       sizeof date);
        GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_USE_CP_ACP, &time, nullptr, clock, sizeof clock);
    }
    std::printf("%s%s  %s\n", label, date, clock);
}

void duration(const char* label, std::uint64_t ms) {
    std::printf("%s%llud %lluh %llum %llus %llums\n", label,
                static_cast<unsigned long long>(ms / 86400000),
                static_cast<unsigned long long>(ms / 3600000 % 24),
                static_cast<unsigned long long>(ms / 60000 % 60),
                static_cast<unsigned long long>(ms / 1000 % 60),
                static_cast<unsigned long long>(ms % 1000));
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
