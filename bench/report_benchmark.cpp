// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The report, from its snapshot, against the twelve locale calls it makes for a record with every
// timestamp set: everything but those calls should be nearly free.
#include "StatisticsReport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr SYSTEMTIME stamps[6] = {
    {2026, 12, 0, 15, 13, 44, 15, 0}, {2026, 12, 0, 15, 14, 2, 9, 0},
    {2026, 11, 0, 30, 8, 0, 0, 0},    {2026, 12, 0, 1, 10, 3, 4, 0},
    {2026, 12, 0, 3, 19, 30, 0, 0},   {2026, 12, 0, 3, 19, 30, 12, 0},
};

// The record in a view of a file, as the program reads it.
class FullRecord {
  public:
    FullRecord() {
        unsigned char bytes[sizeof(VXStatistics)] = {};
        std::memcpy(bytes, stamps, sizeof stamps);
        const DWORD numbers[6] = {93784005, 1500, 7260, 42, 3, 1};
        std::memcpy(bytes + sizeof stamps, numbers, sizeof numbers);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes, 1, sizeof bytes, out);
        std::fclose(out);
        file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        mapping = CreateFileMappingA(file, nullptr, SEC_COMMIT | PAGE_READONLY, 0, 0, nullptr);
        view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    }
    ~FullRecord() {
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        CloseHandle(file);
        std::remove(path.c_str());
    }
    FullRecord(const FullRecord&) = delete;
    FullRecord& operator=(const FullRecord&) = delete;
    const VXStatistics& record() const { return *static_cast<const VXStatistics*>(view); }

  private:
    const std::string path = "/tmp/vxstats-benchmark-" + std::to_string(::getpid()) + ".dat";
    HANDLE file = nullptr;
    HANDLE mapping = nullptr;
    void* view = nullptr;
};

// As the program writes it: from a snapshot of the record.
void report(benchmark::State& state) {
    const FullRecord full;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop idiom
        VXStatistics snapshot;
        VXStatistics::takeSnapshot(full.record(), snapshot);
        std::strstream stream;
        writeStatisticsReport(stream, snapshot);
        benchmark::DoNotOptimize(stream.str());
        stream.freeze(false);
    }
}
BENCHMARK(report);

void snapshotAlone(benchmark::State& state) {
    const FullRecord full;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop idiom
        VXStatistics snapshot;
        benchmark::DoNotOptimize(VXStatistics::takeSnapshot(full.record(), snapshot));
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(snapshotAlone);

void twelveLocaleCalls(benchmark::State& state) {
    char text[80];
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop idiom
        for (const SYSTEMTIME& stamp : stamps) {
            benchmark::DoNotOptimize(GetDateFormatA(LOCALE_USER_DEFAULT,
                                                    DATE_LONGDATE | LOCALE_USE_CP_ACP, &stamp,
                                                    nullptr, text, sizeof text));
            benchmark::DoNotOptimize(GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_USE_CP_ACP, &stamp,
                                                    nullptr, text, sizeof text));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(twelveLocaleCalls);

} // namespace

BENCHMARK_MAIN();
