// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The program against the environment's ways of making its libraries read a file: each variable
// by which glibc or ICU would open one of the environment's choosing, pointed at whatever stops
// or floods a reader. The run ends at once with the report a clean run gives, and the stored
// times are shown as they are in every zone.
#include "program_run.h"
#include "sample_records.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string program = programUnderTest(VXSTATS_PATH);
constexpr char fileName[] = "vexmoor_stat.dat";
constexpr int limitSeconds = 10;

using Variables = std::vector<std::pair<std::string, std::string>>;

// Runs the program on the worked example in the current folder, with standard input an idle
// pipe whose writer stays (so that /dev/stdin is one), killed after the limit. The variables
// reach the program alone: the tools that start it run in the C locale.
ProgramRun runWith(const Variables& variables) {
    ProgramLaunch launch;
    launch.commandLine = {"/usr/bin/timeout",
                          "-s",
                          "KILL",
                          std::to_string(limitSeconds),
                          "/bin/bash",
                          "-c",
                          R"(exec env "$@" "$0" < <(exec sleep 20))",
                          program};
    for (const auto& [name, value] : variables) {
        launch.commandLine.push_back(name + "=" + value);
    }
    launch.directory = fs::current_path().string();
    return runProgram(launch);
}

class LibraryInputs : public ::testing::Test {
  protected:
    void SetUp() override {
        const RecordImage image = workedExample();
        writeFile(fileName, std::string(reinterpret_cast<const char*>(image.bytes), recordSize));
    }

    // The report of a run with these variables alone, whose premise is a report.
    static std::string cleanReport(const Variables& variables) {
        const ProgramRun clean = runWith(variables);
        EXPECT_EQ(clean.exitCode, 0) << clean.err;
        EXPECT_EQ(clean.err, "");
        return clean.out;
    }

    ScopedWorkDirectory directory;
};

// What stops or floods a reader, each made at a path (a link to it where it lies elsewhere).
struct Hostile {
    const char* name;
    void (*make)(const std::string& path);
};

void makeFifo(const std::string& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}
void linkToIdlePipe(const std::string& path) {
    fs::create_symlink("/dev/stdin", path);
}
void linkToZeros(const std::string& path) {
    fs::create_symlink("/dev/zero", path);
}
void makeHugeFile(const std::string& path) {
    ASSERT_TRUE(makeFileOfSize(path, std::uint64_t{4} << 30)) << path;
}
void leaveMissing(const std::string&) {}
// A file of another account's, in a folder of its own that only it may write: what it holds
// and what it is, that account decides at any moment.
void linkToAnotherAccountsFile(const std::string& path) {
    const std::string folder = path + ".account";
    fs::create_directory(folder);
    const std::string theirs = folder + "/file";
    writeFile(theirs, patternBytes(4096));
    ASSERT_EQ(chown(folder.c_str(), ordinaryAccount, ordinaryAccount), 0);
    ASSERT_EQ(chown(theirs.c_str(), ordinaryAccount, ordinaryAccount), 0);
    fs::create_symlink(theirs, path);
}

const Hostile hostiles[] = {
    {"a FIFO without writer", makeFifo}, {"an idle pipe (/dev/stdin)", linkToIdlePipe},
    {"/dev/zero", linkToZeros},          {"a 4 GiB file", makeHugeFile},
    {"a missing file", leaveMissing},    {"another account's file", linkToAnotherAccountsFile},
};

// Where the hostile thing is put for a variable: the variables that point at it, the files
// under the variable's folder that the library would read, and the locale whose clean report
// is the one expected.
struct Placement {
    const char* name;
    Variables (*place)(const std::string& folder, const Hostile& hostile);
    Variables locale;
};

// Makes `relative` under `folder` (its folders too) the hostile thing.
void put(const std::string& folder, const std::string& relative, const Hostile& hostile) {
    const fs::path path = fs::path(folder) / relative;
    fs::create_directories(path.parent_path());
    hostile.make(path.string());
}

const Variables cLocale = {{"LC_ALL", "C"}};
const Variables germanLocale = {{"LC_ALL", ""}, {"LANG", "de_DE"}};
const Variables armenianLocale = {{"LC_ALL", "hy_AM.ARMSCII-8"}};

const Placement placements[] = {
    {"TZ a path",
     [](const std::string& folder, const Hostile& hostile) {
         put(folder, "zone", hostile);
         return Variables{{"TZ", folder + "/zone"}};
     },
     cLocale},
    {"TZ a path after ':'",
     [](const std::string& folder, const Hostile& hostile) {
         put(folder, "zone", hostile);
         return Variables{{"TZ", ":" + folder + "/zone"}};
     },
     cLocale},
    {"TZDIR's Europe/Berlin",
     [](const std::string& folder, const Hostile& hostile) {
         put(folder, "Europe/Berlin", hostile);
         return Variables{{"TZDIR", folder}, {"TZ", "Europe/Berlin"}};
     },
     cLocale},
    {"LOCPATH's de_DE/LC_CTYPE",
     [](const std::string& folder, const Hostile& hostile) {
         put(folder, "de_DE/LC_CTYPE", hostile);
         return Variables{{"LOCPATH", folder}};
     },
     germanLocale},
    {"GCONV_PATH's gconv-modules",
     [](const std::string& folder, const Hostile& hostile) {
         put(folder, "gconv-modules", hostile);
         return Variables{{"GCONV_PATH", folder}};
     },
     armenianLocale},
    // ICU's data file names carry its version; the programs tried carry ICU 72 to 76.
    {"ICU_DATA's locale data",
     [](const std::string& folder, const Hostile& hostile) {
         for (int version = 72; version <= 76; ++version) {
             const std::string data = "icudt" + std::to_string(version) + "l";
             put(folder, data + ".dat", hostile);
             for (const char* item : {"root.res", "en.res", "en_US.res", "pool.res"}) {
                 put(folder, data + "/" + item, hostile);
             }
         }
         return Variables{{"ICU_DATA", folder}};
     },
     cLocale},
    {"ICU_TIMEZONE_FILES_DIR's zone rules",
     [](const std::string& folder, const Hostile& hostile) {
         for (const char* item : {"zoneinfo64.res", "timezoneTypes.res", "metaZones.res"}) {
             put(folder, item, hostile);
         }
         return Variables{{"ICU_TIMEZONE_FILES_DIR", folder}};
     },
     cLocale},
};

TEST_F(LibraryInputs, NoVariableMakesALibraryWaitOrChangeTheReport) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "another account's file needs root";
    }
    int serial = 0;
    for (const Placement& placement : placements) {
        const std::string expected = cleanReport(placement.locale);
        for (const Hostile& hostile : hostiles) {
            SCOPED_TRACE(std::string(placement.name) + " is " + hostile.name);
            const std::string folder =
                (fs::current_path() / ("case" + std::to_string(++serial))).string();
            fs::create_directory(folder);
            Variables variables = placement.locale;
            for (const auto& variable : placement.place(folder, hostile)) {
                variables.push_back(variable);
            }

            const ProgramRun outcome = runWith(variables);

            EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
            EXPECT_LT(outcome.seconds, limitSeconds - 2); // a waiting run is killed at the limit
            EXPECT_EQ(visible(outcome.out), visible(expected));
            EXPECT_EQ(outcome.err, "");
        }
    }
}

// The program reads glibc's alias table itself. In a mount namespace of the test's own, the
// table's folder holds a FIFO, or a device, under its name: the table reads as empty, at once, and
// an alias ("german") is no locale.
TEST_F(LibraryInputs, TheAliasTableIsNeverWaitedOn) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount in a namespace of its own";
    }
    const std::string expected = cleanReport(cLocale);
    const struct {
        const char* name;
        const char* make; // shell, in the table's folder
    } rows[] = {
        {"a FIFO", "mkfifo locale.alias"},
        {"/dev/zero", "touch locale.alias && mount --bind /dev/zero locale.alias"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramLaunch launch;
        launch.commandLine = {
            "/usr/bin/unshare",
            "-m",
            "/bin/sh",
            "-c",
            std::string("mount --make-rprivate / && mount -t tmpfs tmpfs /usr/share/locale && "
                        "cd /usr/share/locale && ") +
                row.make +
                " && [ ! -f locale.alias ] && [ -e locale.alias ] || exit 90; cd \"$1\" && "
                // In the C locale, so that the tools started before it do not read the table.
                "exec timeout -s KILL 10 env LC_ALL=german \"$0\"",
            program,
            fs::current_path().string()};
        launch.directory = fs::current_path().string();

        const ProgramRun result = runProgram(launch);

        // The premise (90): the table's name holds no regular file.
        ASSERT_NE(result.exitCode, 90) << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(visible(result.out), visible(expected));
        EXPECT_LT(result.seconds, 8); // a waiting run is killed at 10 s
    }
}

// Values no file or zone has.
TEST_F(LibraryInputs, LongValuesChangeNothing) {
    const std::string expected = cleanReport(cLocale);
    const std::string longPath = "/" + std::string(5000, 'a');
    for (const char* variable :
         {"TZ", "TZDIR", "LOCPATH", "GCONV_PATH", "ICU_DATA", "ICU_TIMEZONE_FILES_DIR"}) {
        SCOPED_TRACE(variable);
        const ProgramRun outcome = runWith({{"LC_ALL", "C"}, {variable, longPath}});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(visible(outcome.out), visible(expected));
    }
}

// The stored fields carry no zone: every zone shows them as UTC does. Zones behind and ahead of
// UTC, by a half hour, and with summer time (the example's December lies in the southern
// summer), named and written as POSIX rules that need no zone file.
TEST_F(LibraryInputs, TheTimesAreTheSameInEveryZone) {
    const std::string expected = cleanReport({{"LC_ALL", "C"}, {"TZ", "UTC0"}});
    ASSERT_EQ(visible(expected), visible("Using vexmoor_stat.dat log file.\n"
                                         "Vexmoor Statistics Utility ver 1.01\n" +
                                         std::string(workedExampleReport) + "\n"));
    for (const char* zone :
         {"America/New_York", "Asia/Tokyo", "Asia/Kolkata", "Pacific/Auckland", "EST5", "JST-9",
          "<+0530>-5:30", "<-0930>9:30", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
        SCOPED_TRACE(zone);
        const ProgramRun outcome = runWith({{"LC_ALL", "C"}, {"TZ", zone}});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(visible(outcome.out), visible(expected));
    }
}

} // namespace
