// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Everything a run of the program reads, its libraries' reads included, is in the inventory that
// docs/design.md keeps ("What a run reads"): each file the run names to the kernel, traced with
// strace, and, for a dynamically linked program, each variable that it or a library asks getenv
// for, logged by a preloaded library. The runs take the program's paths: each locale kind, a
// controller's object passed over, a missing file made, a closed standard stream; each with the
// variables that would make a library read elsewhere set.
#include "program_run.h"
#include "sample_records.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string program = programUnderTest(VXSTATS_PATH);
constexpr char fileName[] = "vexmoor_stat.dat";

// The inventory's two lists of patterns (fnmatch, a '*' also across '/'): the paths of "Files",
// where {folder} is the folder the program runs in and {program} its own file, and the names of
// "Environment variables".
struct Inventory {
    std::vector<std::string> files;
    std::vector<std::string> variables;
};

bool matchesAny(const std::vector<std::string>& patterns, const std::string& text) {
    return std::any_of(patterns.begin(), patterns.end(), [&text](const std::string& pattern) {
        return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
    });
}

// The first `code` span of each table row under the subsection.
Inventory readInventory() {
    const char* given = std::getenv("VX_INVENTORY");
    std::ifstream design(given != nullptr && *given != '\0' ? given : VX_DESIGN_PATH);
    Inventory inventory;
    std::string line;
    bool inSection = false;
    std::vector<std::string>* list = nullptr;
    const std::regex row(R"(^\| `([^`]+)`)");
    while (std::getline(design, line)) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## What a run reads";
            list = nullptr;
        } else if (inSection && line == "### Files") {
            list = &inventory.files;
        } else if (inSection && line == "### Environment variables") {
            list = &inventory.variables;
        }
        std::smatch found;
        if (list != nullptr && std::regex_search(line, found, row)) {
            list->push_back(found[1]);
        }
    }
    return inventory;
}

std::string replaced(std::string pattern, const std::string& name, const std::string& value) {
    for (std::size_t at = pattern.find(name); at != std::string::npos;
         at = pattern.find(name, at + value.size())) {
        pattern.replace(at, name.size(), value);
    }
    return pattern;
}

// The paths a trace (strace -f -y) shows the run naming: the first path argument of each call,
// made whole with the folder it is relative to (the current one, or a descriptor's shown after
// its number) and with /proc/PID/ read as /proc/self/.
std::set<std::string> pathsIn(const std::string& trace, const std::string& folder) {
    std::set<std::string> paths;
    std::istringstream lines(trace);
    std::string line;
    const std::regex call(
        R"(^\d+ +\w+\((?:AT_FDCWD(?:<([^>]*)>)?, |\d+<([^>]*)>, |\d+, )?\"([^\"]*)\")");
    const std::regex process(R"(^/proc/\d+/)");
    while (std::getline(lines, line)) {
        std::smatch found;
        if (!std::regex_search(line, found, call) || found[3].length() == 0) {
            continue;
        }
        std::string path = found[3];
        if (path[0] != '/') {
            const std::string base = found[1].matched   ? found[1].str()
                                     : found[2].matched ? found[2].str()
                                                        : folder;
            path = path == "." ? base : (fs::path(base) / path).string();
        }
        paths.insert(std::regex_replace(path, process, "/proc/self/"));
    }
    return paths;
}

struct Scenario {
    const char* name;
    std::vector<std::pair<std::string, std::string>> variables;
    void (*prepare)();
    std::string started; // how bash starts the program ("$0")
};

void recordFile() {
    const RecordImage image = workedExample();
    writeFile(fileName, std::string(reinterpret_cast<const char*>(image.bytes), recordSize));
}
void noFile() {}
// Another account's object under the controller's name: passed over, with its owner's name.
void anotherAccountsObject() {
    recordFile();
    const RecordImage image = workedExample();
    writeFile("/dev/shm/VXStatistics",
              std::string(reinterpret_cast<const char*>(image.bytes), recordSize));
    ASSERT_EQ(chown("/dev/shm/VXStatistics", ordinaryAccount, ordinaryAccount), 0);
}

// The variables by which a library could be made to read elsewhere, each naming a folder that
// does not exist: a trace would show any look there.
const std::vector<std::pair<std::string, std::string>> redirections = {
    {"TZ", ":/nonexistent/tz/zone"},     {"TZDIR", "/nonexistent/tzdir"},
    {"LOCPATH", "/nonexistent/locpath"}, {"GCONV_PATH", "/nonexistent/gconv"},
    {"ICU_DATA", "/nonexistent/icu"},    {"ICU_TIMEZONE_FILES_DIR", "/nonexistent/icutz"},
};

class ReadInventory : public ::testing::Test {
  protected:
    ScopedWorkDirectory directory;
};

TEST_F(ReadInventory, EverythingARunReadsIsListed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "another account's object needs root";
    }
    Inventory inventory = readInventory();
    ASSERT_GT(inventory.files.size(), 5U) << "the inventory's files were not found";
    ASSERT_GT(inventory.variables.size(), 2U) << "the inventory's variables were not found";
#ifdef VX_COVERAGE
    // A program instrumented for the tests' coverage writes its counts as it ends.
    inventory.files.emplace_back("*.gcda");
    inventory.variables.emplace_back("GCOV_*");
#endif
    const Scenario scenarios[] = {
        {"C", {{"LC_ALL", "C"}}, recordFile, R"(exec "$0")"},
        {"a locale with no set named",
         {{"LC_ALL", ""}, {"LANG", "de_DE"}},
         recordFile,
         R"(exec "$0")"},
        {"an alias", {{"LC_ALL", "japanese"}}, recordFile, R"(exec "$0")"},
        {"a set only iconv has", {{"LC_ALL", "hy_AM.ARMSCII-8"}}, recordFile, R"(exec "$0")"},
        {"a locale glibc lacks", {{"LC_ALL", "sw_KE"}}, recordFile, R"(exec "$0")"},
        {"another account's object", {{"LC_ALL", "C"}}, anotherAccountsObject, R"(exec "$0")"},
        {"no file yet", {{"LC_ALL", "C"}}, noFile, R"(exec "$0")"},
        {"standard input closed", {{"LC_ALL", "C"}}, recordFile, R"(exec "$0" <&-)"},
    };
    const std::string folder = fs::canonical(fs::current_path()).string();
    // The patterns with the folder and the program's path, as started and as it is.
    std::vector<std::string> patterns;
    for (const std::string& pattern : inventory.files) {
        for (const std::string& path : {program, fs::canonical(program).string()}) {
            patterns.push_back(replaced(replaced(pattern, "{folder}", folder), "{program}", path));
        }
    }
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        for (const auto& entry : fs::directory_iterator(folder)) {
            fs::remove_all(entry.path());
        }
        std::error_code ignored;
        fs::remove("/dev/shm/VXStatistics", ignored);
        scenario.prepare();
        auto variables = redirections;
        variables.insert(variables.end(), scenario.variables.begin(), scenario.variables.end());

        const std::string trace = scratchDirectory() + "/trace.txt";
        ProgramLaunch traced;
        traced.commandLine = {
            "/usr/bin/strace", "-f", "-qq", "-y",        "-s", "4096",           "-e",
            "trace=%file",     "-o", trace, "/bin/bash", "-c", scenario.started, program};
        traced.directory = folder;
        traced.environment = variables;
        const ProgramRun result = runProgram(traced);
        ASSERT_NE(result.exitCode, 127) << result.err;
        const std::string shown = readFile(trace);
        // bash's own reads come before it starts the program; the premise: the trace holds the
        // program's run.
        const std::size_t start = shown.find("execve(\"" + program + "\"");
        ASSERT_NE(start, std::string::npos) << shown;
        const std::string ofProgram = shown.substr(shown.rfind('\n', start) + 1);
        for (const std::string& path : pathsIn(ofProgram, folder)) {
            EXPECT_TRUE(matchesAny(patterns, path))
                << path << " is read, and the inventory does not list it";
        }

        // Preloading reaches only a dynamically linked program, whose loader reads its cache.
        if (shown.find("/etc/ld.so.cache") == std::string::npos) {
            continue;
        }
        const std::string log = scratchDirectory() + "/getenv.txt";
        fs::remove(log, ignored);
        // Preloaded into the program alone, not into the shell that starts it.
        ProgramLaunch logged;
        logged.commandLine = {"/bin/bash", "-c",
                              "export LD_PRELOAD=" GETENV_LOGGER_PATH "; " + scenario.started,
                              program};
        logged.directory = folder;
        logged.environment = variables;
        logged.environment.emplace_back("VX_GETENV_LOG", log);
        const ProgramRun loggedRun = runProgram(logged);
        ASSERT_EQ(loggedRun.exitCode, result.exitCode) << loggedRun.err;
        const std::string names = readFile(log);
        // The premise: the logger was loaded (a library's initialiser may ask before it says so).
        ASSERT_NE(names.find("#loaded\n"), std::string::npos) << names;
        std::istringstream asked(names);
        std::string name;
        while (std::getline(asked, name)) {
            EXPECT_TRUE(name == "#loaded" || matchesAny(inventory.variables, name))
                << name << " is read, and the inventory does not list it";
        }
    }
}

} // namespace
