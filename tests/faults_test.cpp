// The native program against what a disk, a busy controller or its own console can do to it:
// statistics files of any length and content, a record rewritten while it is read, and standard
// streams that are closed or lead nowhere.
#include "program_run.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include "controller_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

namespace {

const std::string program = VXSTATS_PATH;
const std::string controller = VXCONTROLLER_PATH;
constexpr char fileName[] = "vexmoor_stat.dat";
constexpr char caption[] = "Vexmoor Statistics Utility ver 1.01";
const std::string usingFile = "Using vexmoor_stat.dat log file.\n";

// The shape every information box must have, whatever the record held: the side message, the
// caption, then nineteen report lines (eighteen line feeds, no carriage return, no control
// character but tab) and the stand-in box's closing line feed.
void expectWellFormedReport(const std::string& out, const std::string& context) {
    ASSERT_EQ(out.compare(0, usingFile.size(), usingFile), 0) << context;
    const std::string box = out.substr(usingFile.size());
    const std::string header =
        std::string(caption) + "\nCurrent statistics from Vexmoor logfile:\n";
    ASSERT_EQ(box.compare(0, header.size(), header), 0) << context;
    const std::string report = box.substr(std::strlen(caption) + 1);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\n') << context;
    const std::string text = report.substr(0, report.size() - 1);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18) << context;
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F;
    })) << context;
    EXPECT_NE(text.find("\nLong speaker timeouts:\t"), std::string::npos) << context;
}

class Faults : public ::testing::Test {
  protected:
    ProgramRun run(const std::vector<std::string>& commandLine,
                   StreamTarget out = StreamTarget::File, StreamTarget err = StreamTarget::File) {
        ProgramLaunch launch;
        launch.commandLine = commandLine;
        launch.directory = std::filesystem::current_path().string();
        launch.out = out;
        launch.err = err;
        return runProgram(launch);
    }

    ScopedWorkDirectory directory;
};

TEST_F(Faults, AnyStatisticsFileGivesAReportAndKeepsItsBytes) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::size_t> lengths(0, 4096);
    std::vector<std::size_t> cases = {0, 1, 119, 120, 121, 4096};
    for (int i = 0; i < 40; ++i) {
        cases.push_back(lengths(random));
    }
    for (const std::size_t length : cases) {
        std::string content(length, '\0');
        for (char& byte : content) {
            byte = static_cast<char>(random());
        }
        writeFile(fileName, content);
        const std::string context = "length " + std::to_string(length);
        const ProgramRun result = run({program});
        EXPECT_EQ(result.exitCode, 0) << context;
        expectWellFormedReport(result.out, context);
        std::string expected = content;
        if (expected.size() < 120) {
            expected.resize(120, '\0');
        }
        EXPECT_EQ(readFile(fileName), expected) << context;
    }
}

TEST_F(Faults, ARecordRewrittenWhileItIsReadGivesWellFormedReports) {
    constexpr int runs = 300;
    writeFile("record.bin", std::string(120, '\x11'));
    // One controller holds the record and rewrites it without pause while a loop runs vxstats.
    const std::string loop = "i=0; while [ $i -lt " + std::to_string(runs) +
                             " ]; do \"$0\" >out.$i 2>err.$i; echo $? >code.$i; i=$((i+1)); done";
    const ProgramRun result =
        run({controller, "--churn", "record.bin", "/bin/sh", "-c", loop, program});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (int i = 0; i < runs; ++i) {
        const std::string index = std::to_string(i);
        EXPECT_EQ(readFile("code." + index), "0\n") << "run " << index;
        EXPECT_EQ(readFile("err." + index), "") << "run " << index;
        expectWellFormedReport(readFile("out." + index), "run " + index);
    }
    EXPECT_FALSE(std::filesystem::exists(fileName));
}

TEST_F(Faults, ClosedOrBrokenStreamsDoNotChangeTheExitCode) {
    const struct {
        const char* name;
        bool attachable;
        StreamTarget out;
        StreamTarget err;
        int exitCode;
    } cases[] = {
        {"stdout closed", true, StreamTarget::Closed, StreamTarget::File, 0},
        {"stderr closed", true, StreamTarget::File, StreamTarget::Closed, 0},
        {"stdout to a pipe without reader", true, StreamTarget::PipeWithoutReader,
         StreamTarget::File, 0},
        {"stdout closed, nothing attached", false, StreamTarget::Closed, StreamTarget::File, 1},
        {"stderr closed, nothing attached", false, StreamTarget::File, StreamTarget::Closed, 1},
        {"both to pipes without reader, nothing attached", false, StreamTarget::PipeWithoutReader,
         StreamTarget::PipeWithoutReader, 1},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(fileName);
        if (!c.attachable) {
            std::filesystem::create_directory(fileName);
        }
        EXPECT_EQ(run({program}, c.out, c.err).exitCode, c.exitCode) << c.name;
    }
}

// Cuts the statistics to nothing and restores them, again and again, while it lives: what a
// controller that rewrites its file or object from scratch does to a reader.
class ShrinkingLoop {
  public:
    explicit ShrinkingLoop(std::function<void(bool)> setFull)
        : worker([this, setFull] {
              while (running) {
                  setFull(false);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  setFull(true);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~ShrinkingLoop() {
        running = false;
        worker.join();
    }
    ShrinkingLoop(const ShrinkingLoop&) = delete;
    ShrinkingLoop& operator=(const ShrinkingLoop&) = delete;

  private:
    std::atomic<bool> running{true};
    std::thread worker;
};

// Each run either reports or warns; none is ended by a signal.
void expectReportOrWarning(const ProgramRun& result, const std::string& context,
                           std::array<unsigned, 2>& outcomes) {
    ASSERT_TRUE(result.exitCode == 0 || result.exitCode == 1)
        << context << ": exit " << result.exitCode << ", stderr " << result.err;
    ++outcomes[static_cast<std::size_t>(result.exitCode)];
    if (result.exitCode == 0) {
        expectWellFormedReport(result.out, context);
        return;
    }
    const std::string warningTail = "Using memory log only.\n" + std::string(caption) +
                                    "\nError opening statistics file vexmoor_stat.dat.\n";
    EXPECT_TRUE(result.out == warningTail || result.out == usingFile + warningTail)
        << context << ": " << visible(result.out);
    EXPECT_EQ(result.err.rfind("Cannot open statistics file: ", 0), 0u) << context;
}

TEST_F(Faults, AFileCutShortWhileMappedNeverKillsTheProgram) {
    const std::string content = patternBytes(120);
    writeFile(fileName, content);
    const std::filesystem::path file = std::filesystem::absolute(fileName);
    std::array<unsigned, 2> outcomes{};
    {
        const ShrinkingLoop loop([&file, &content](bool full) {
            if (full) {
                writeFile(file.string(), content);
            } else {
                std::error_code ignored;
                std::filesystem::resize_file(file, 0, ignored);
            }
        });
        for (int i = 0; i < 100; ++i) {
            expectReportOrWarning(run({program}), "run " + std::to_string(i), outcomes);
        }
    }
    // The program never wrote the record: what the file holds is the loop's or zeros.
    const std::string last = readFile(fileName);
    EXPECT_TRUE(last == content || last == std::string(120, '\0') || last.empty());
    // Both ways out are taken (measured: 15 to 85 of 100 runs each), or the loop has stopped
    // reaching the program while it reads.
    EXPECT_GT(outcomes[0], 0u);
    EXPECT_GT(outcomes[1], 0u);
}

TEST_F(Faults, AControllerObjectShrinkingWhileMappedNeverKillsTheProgram) {
    unsigned char record[120];
    std::memcpy(record, patternBytes(120).data(), sizeof record);
    const ControllerMapping controllerObject(record);
    ASSERT_TRUE(controllerObject.ok());
    const int object = shm_open("/VXStatistics", O_RDWR, 0);
    ASSERT_NE(object, -1);
    std::atomic<int> failedResizes{0};
    std::array<unsigned, 2> outcomes{};
    {
        const ShrinkingLoop loop([object, &failedResizes](bool full) {
            failedResizes += ftruncate(object, full ? 120 : 0) != 0 ? 1 : 0;
        });
        for (int i = 0; i < 100; ++i) {
            expectReportOrWarning(run({program}), "run " + std::to_string(i), outcomes);
        }
    }
    close(object);
    EXPECT_EQ(failedResizes, 0);
    // Both ways out are taken (measured: 15 to 85 of 100 runs each), or the loop has stopped
    // reaching the program while it reads.
    EXPECT_GT(outcomes[0], 0u);
    EXPECT_GT(outcomes[1], 0u);
}

} // namespace
