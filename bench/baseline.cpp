// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The least that vxstats' job needs, for the whole-process benchmark: map the statistics file,
// make the same twelve locale calls and write the same lines with stdio.
#include "win32.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

struct Record {
    SYSTEMTIME stamps[6];
    std::uint32_t longestTxMs, shortestTxMs, totalTxSeconds, counts[3];
};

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
    if (file == -1 || ftruncate(file, sizeof(Record)) != 0) {
        return 1;
    }
    void* view = mmap(nullptr, sizeof(Record), PROT_READ, MAP_SHARED, file, 0);
    if (view == MAP_FAILED) {
        return 1;
    }
    const auto* record = static_cast<const Record*>(view);
    std::printf("Using vexmoor_stat.dat log file.\nVexmoor Statistics Utility ver 1.01\n");
    std::printf("Current statistics from Vexmoor logfile:\n\n");
    const char* labels[6] = {"Last opened time:\t\t",           "Last closed time:\t\t",
                             "Longest session's open time:\t",  "Longest session's close time:\t",
                             "Shortest session's open time:\t", "Shortest session's close time:\t"};
    for (int i = 0; i < 6; ++i) {
        stamp(labels[i], record->stamps[i]);
    }
    duration("Longest session TX time:\t", record->longestTxMs);
    duration("Shortest session TX time:\t", record->shortestTxMs);
    duration("Total TX time:\t\t", std::uint64_t{record->totalTxSeconds} * 1000);
    std::printf("QSO count:\t\t%u\nGummitumme count:\t%u\nLong speaker timeouts:\t%u\n",
                record->counts[0], record->counts[1], record->counts[2]);
    munmap(view, sizeof(Record));
    close(file);
    return 0;
}
