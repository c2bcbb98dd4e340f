// vxstats run as its own process in fresh directories: what the user sees in each outcome.
#include "program_run.h"
#include "sample_records.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

const std::string program = hostPath(VXSTATS_PATH);
const std::string controller = hostPath(VXCONTROLLER_PATH);
constexpr char caption[] = "Vexmoor Statistics Utility ver 1.01";
constexpr char fileName[] = "vexmoor_stat.dat";
const std::string usingFile = "Using vexmoor_stat.dat log file.\n";
const std::string usingMemory = "Using memory log only.\n";
const std::string warning = "Error opening statistics file vexmoor_stat.dat.";

// The console streams are in text mode on Windows: each line feed is written as CR LF.
std::string console(const std::string& text) {
#ifdef _WIN32
    std::string written;
    for (const char c : text) {
        written += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return written;
#else
    return text;
#endif
}

class EndToEnd : public ::testing::Test {
  protected:
    ProgramRun run(std::vector<std::string> commandLine) {
        ProgramLaunch launch;
        launch.commandLine = std::move(commandLine);
        launch.directory = std::filesystem::current_path().string();
        return runProgram(launch);
    }

    // One box, its caption and text, and the side messages before it.
    static void expectBox(const ProgramRun& result, const std::string& sideMessages,
                          const std::string& boxCaption, const std::string& text, UINT style) {
#ifdef _WIN32
        EXPECT_TRUE(result.boxShown);
        EXPECT_EQ(visible(result.out), visible(console(sideMessages)));
        EXPECT_EQ(result.caption, boxCaption);
        EXPECT_EQ(visible(result.text), visible(text));
        EXPECT_EQ(result.style, style);
#else
        (void)style; // the stand-in's box shows no icon
        EXPECT_EQ(visible(result.out), visible(sideMessages + boxCaption + "\n" + text + "\n"));
#endif
    }

    ScopedWorkDirectory directory;
};

TEST_F(EndToEnd, CreatesTheMissingFileAndShowsTheEmptyReport) {
    const ProgramRun result = run({program});
    EXPECT_EQ(result.exitCode, 0);
    expectBox(result, usingFile, caption, emptyReport, MB_ICONINFORMATION);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(fileName), std::string(120, '\0'));
}

TEST_F(EndToEnd, ShowsTheControllersRecordWithoutTouchingTheFile) {
    RecordImage image = workedExample();
    const std::string recordPath = scratchDirectory() + "/record.bin";
    writeFile(recordPath, std::string(reinterpret_cast<const char*>(image.bytes), 120));
    const ProgramRun result = run({controller, recordPath, program});
    EXPECT_EQ(result.exitCode, 0);
    expectBox(result, usingFile, caption, workedExampleReport, MB_ICONINFORMATION);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(std::filesystem::exists(fileName));
}

TEST_F(EndToEnd, WarnsAndExitsOneWhenNothingCanBeAttached) {
    std::filesystem::create_directory(fileName);
    const ProgramRun result = run({program});
    EXPECT_EQ(result.exitCode, 1);
    expectBox(result, usingMemory, caption, warning, MB_ICONWARNING);
    EXPECT_EQ(visible(result.err),
              visible(console("Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED))));
    EXPECT_TRUE(std::filesystem::is_directory(fileName));
}

TEST_F(EndToEnd, IgnoresItsArguments) {
    const ProgramRun result = run({program, "--help", "/?", "vexmoor_stat.dat", "-x"});
    EXPECT_EQ(result.exitCode, 0);
    expectBox(result, usingFile, caption, emptyReport, MB_ICONINFORMATION);
    EXPECT_EQ(readFile(fileName), std::string(120, '\0'));

    std::filesystem::remove(fileName);
    std::filesystem::create_directory(fileName);
    const ProgramRun failed = run({program, "--help"});
    EXPECT_EQ(failed.exitCode, 1);
    expectBox(failed, usingMemory, caption, warning, MB_ICONWARNING);
}

#ifndef _WIN32
TEST_F(EndToEnd, FindsItsCaptionAlongPathWhenStartedByName) {
    ProgramLaunch launch;
    launch.commandLine = {program};
    launch.argv0 = "vxstats";
    launch.path = "/nonexistent:" + std::filesystem::path(program).parent_path().string();
    launch.directory = std::filesystem::current_path().string();
    const ProgramRun result = runProgram(launch);
    EXPECT_EQ(result.exitCode, 0);
    expectBox(result, usingFile, caption, emptyReport, MB_ICONINFORMATION);
}

TEST_F(EndToEnd, FallsBackToTheBuiltInCaptionWithoutAVersionBlock) {
    const std::string copy = scratchDirectory() + "/vxstats-without-version";
    const std::string strip =
        "objcopy --remove-section .vxversion '" + program + "' '" + copy + "'";
    ASSERT_EQ(std::system(strip.c_str()), 0);
    const ProgramRun result = run({copy});
    EXPECT_EQ(result.exitCode, 0);
    expectBox(result, usingFile, "Vexmoor statistics", emptyReport, MB_ICONINFORMATION);
}
#endif

} // namespace
