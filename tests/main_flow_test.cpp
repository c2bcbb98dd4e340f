// WinMain run inside the test process, where the stand-in's seam logs every call it makes: the
// record is let go before the box appears, so no handle on the statistics is held while the user
// reads it.
#include "FileMap.h"
#include "VXStatistics.h"
#include "posix/test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using standin::Call;

struct FlowRow {
    const char* name;
    bool attachable;
    int exitCode;
    unsigned unmapsBeforeBox;
    unsigned closesBeforeBox; // the mapping and the file it was created over
};

TEST(MainFlow, ReleasesTheRecordBeforeTheBoxOnBothPaths) {
    // The report path comes first: a failed attachment lasts for the rest of the process.
    const FlowRow rows[] = {
        {"report", true, 0, 1, 2},
        {"warning", false, 1, 0, 0},
    };
    for (const FlowRow& row : rows) {
        const ScopedWorkDirectory directory;
        if (!row.attachable) {
            std::filesystem::create_directory("vexmoor_stat.dat");
        }
        standin::resetSeam();
        char commandLine[] = "";
        EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT), row.exitCode) << row.name;

        const std::vector<standin::LoggedCall> log = standin::callLog();
        const auto box = std::find_if(log.begin(), log.end(), [](const standin::LoggedCall& c) {
            return c.call == Call::MessageBoxA;
        });
        ASSERT_NE(box, log.end()) << row.name;
        const auto callsOf = [](auto from, auto to, Call call) {
            return std::count_if(from, to,
                                 [call](const standin::LoggedCall& c) { return c.call == call; });
        };
        EXPECT_EQ(callsOf(log.begin(), box, Call::UnmapViewOfFile), row.unmapsBeforeBox)
            << row.name;
        EXPECT_EQ(callsOf(log.begin(), box, Call::CloseHandle), row.closesBeforeBox) << row.name;
        EXPECT_EQ(callsOf(box, log.end(), Call::UnmapViewOfFile), 0) << row.name;
        EXPECT_EQ(callsOf(box, log.end(), Call::CloseHandle), 0) << row.name;
        EXPECT_EQ(VXStatistics::useCount, 0) << row.name;

        delete VXStatistics::sharedMap;
        VXStatistics::sharedMap = nullptr;
    }
    standin::resetSeam();
}

} // namespace
