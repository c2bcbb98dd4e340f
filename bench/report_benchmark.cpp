// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The report, from its snapshot, against the twelve locale calls it makes for a record with every
// timestamp set: everything but those calls should be nearly free.
#include "StatisticsReport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The record in a view of a file, as the program reads it: the fully set record that
// bench/whole-process shows too (full-record.bin, which the report tests check).
class FullRecord {
  public:
    FullRecord() {
        std::filesystem::copy_file(VX_FULL_RECORD, path,
                                   std::filesystem::copy_options::overwrite_existing);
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
    const FullRecord full;
    std::vector<SYSTEMTIME> stamps;
    for (const ReportLine& line : reportLines) {
        if (line.kind == ReportLine::Timestamp) {
            stamps.push_back(line.timestampIn(&full.record()));
        }
    }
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
