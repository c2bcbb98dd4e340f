// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// vxstats run as its own process in fresh directories: what the user sees in each outcome.
#include "controller_mapping.h"
#include "program_run.h"
#include "sample_records.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const std::string program = programUnderTest(VXSTATS_PATH);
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

// Writes a record's bytes to a file in the scratch folder, for the controller peer to hold.
std::string recordFile(const RecordImage& image, const std::string& name = "record.bin") {
    const std::string path = scratchDirectory() + "/" + name;
    writeFile(path, std::string(reinterpret_cast<const char*>(image.bytes), sizeof image.bytes));
    return path;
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
        // The manifest's Common Controls 6 draw the button with the visual styles.
        EXPECT_TRUE(result.okButtonThemed);
        EXPECT_EQ(visible(result.out), visible(console(sideMessages)));
        EXPECT_EQ(result.caption, boxCaption);
        EXPECT_EQ(visible(result.text), visible(text));
        EXPECT_EQ(result.style, style);
#else
        (void)style; // the stand-in's box shows no icon
        EXPECT_EQ(visible(result.out), visible(sideMessages + boxCaption + "\n" + text + "\n"));
#endif
    }

#ifndef _WIN32
    // Runs the program as an ordinary account in the current folder. Another user must be able to
    // start it wherever the build tree lies, so it runs a copy of the program from this folder.
    static ProgramRun runUnprivilegedHere() {
        const std::string copy = (std::filesystem::current_path() / "vxstats").string();
        std::filesystem::copy_file(program, copy);
        ProgramLaunch launch;
        launch.commandLine = {copy};
        launch.directory = std::filesystem::current_path().string();
        launch.unprivileged = true;
        return runProgram(launch);
    }
#endif

    // Each program, copied into the folder and started from inside it or by its whole path,
    // shows the empty report under its caption.
    static void runFromFolder(const std::vector<std::string>& programs,
                              const std::filesystem::path& folder, bool startInside);

    ScopedWorkDirectory directory;
};

TEST_F(EndToEnd, CreatesTheMissingFileAndShowsTheEmptyReport) {
    const ProgramRun result = run({program});
    EXPECT_EQ(result.exitCode, 0);
    expectBox(result, usingFile, caption, emptyReport, MB_ICONINFORMATION);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(fileName), std::string(recordSize, '\0'));
}

TEST_F(EndToEnd, ShowsTheControllersRecordWithoutTouchingTheFile) {
    const std::string recordPath = recordFile(workedExample());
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
    EXPECT_EQ(readFile(fileName), std::string(recordSize, '\0'));

    std::filesystem::remove(fileName);
    std::filesystem::create_directory(fileName);
    const ProgramRun failed = run({program, "--help"});
    EXPECT_EQ(failed.exitCode, 1);
    expectBox(failed, usingMemory, caption, warning, MB_ICONWARNING);
}

// The controller replaces its whole record every millisecond, alternating between two records
// that differ in every field: each report is one of the two, never a mix of both.
TEST_F(EndToEnd, AReportShowsOneUpdateOfALiveRecordNeverAMix) {
#ifdef _WIN32
    const int runs = underQemu() ? 8 : 20;
#else
    const int runs = 200;
#endif
    const std::string firstPath = recordFile(firstUpdate(), "first.bin");
    const std::string secondPath = recordFile(secondUpdate(), "second.bin");
    int firstSeen = 0;
    int secondSeen = 0;
    for (int i = 0; i < runs; ++i) {
        const ProgramRun result =
            run({controller, "--alternate", secondPath, "1", firstPath, program});
        ASSERT_EQ(result.exitCode, 0) << "run " << i << ": " << result.err;
#ifdef _WIN32
        const std::string text = result.text;
#else
        const std::string prefix = usingFile + caption + "\n";
        ASSERT_EQ(result.out.compare(0, prefix.size(), prefix), 0) << visible(result.out);
        const std::string text =
            result.out.substr(prefix.size(), result.out.size() - prefix.size() - 1);
#endif
        firstSeen += text == firstUpdateReport ? 1 : 0;
        secondSeen += text == secondUpdateReport ? 1 : 0;
        EXPECT_TRUE(text == firstUpdateReport || text == secondUpdateReport)
            << "run " << i << " mixed the updates:\n"
            << visible(text);
    }
#ifndef _WIN32
    // Both updates were live while reports were read; otherwise this test would prove nothing.
    EXPECT_GT(firstSeen, 0);
    EXPECT_GT(secondSeen, 0);
#endif
}

#ifdef _WIN32
// A process of the Linux host (outside wine), tests/support/cut-and-restore, cuts the statistics
// file to nothing and writes its record back, each every quarter of a millisecond, until a stop
// file appears. A program that mapped the file itself reads its record from the file (ReadFile),
// so a read that meets the cut comes back short, as a read of a file on a drive that goes away;
// one that opens the file while it is cut finds it empty. The host process starts in the test's
// folder; wine does not wait for it, so it ends by itself when the folder is gone, or after five
// minutes at the latest. Wine gives no handle of a host process (startHostProgram): the cutter
// says that it has ended with a file of its own.
class HostCutter {
  public:
    // Each cutter waits for a stop file of its own: wine does not wait for a host program, so an
    // earlier cutter may still be seeing its own.
    HostCutter()
        : stopFile("stop-" + std::to_string(++cutters)), endedFile(stopFile + "-ended"),
          running(startHostProgram("Z:\\usr\\bin\\perl \"" VX_CUTTER "\" " + stopFile + " " +
                                   endedFile)) {}
    ~HostCutter() {
        writeFile(stopFile, "");
        for (int waited = 0; running && waited < 1000 && !std::filesystem::exists(endedFile);
             ++waited) {
            Sleep(10);
        }
    }
    HostCutter(const HostCutter&) = delete;
    HostCutter& operator=(const HostCutter&) = delete;
    bool started() const { return running; }

  private:
    static inline int cutters = 0;
    const std::string stopFile;
    const std::string endedFile;
    const bool running;
};

// The test's folder seen again through a read-only bind mount that the host makes: there the
// program may not write the statistics file whoever runs it, root too, which ignores the READONLY
// attribute under wine as Linux lets root write a file of mode 0444. Only root may make it, in the
// mount namespace the test command runs in (of its own, so that a run cut short leaves nothing
// mounted). The host cutter keeps writing the file through the folder itself.
class ReadOnlyFolder {
  public:
    ReadOnlyFolder() {
        std::filesystem::create_directory(name);
        // Wine does not wait for a host program: its shell writes the mount's status when done.
        startHostProgram("Z:\\usr\\bin\\sh -c \"mount --bind -o ro '" + unixFileName(".") + "' '" +
                         unixFileName(name) + "' 2>" + mountSaid + "; echo $? >" + mountStatus +
                         ".new && mv " + mountStatus + ".new " + mountStatus + "\"");
        for (int waited = 0; waited < 1000 && !std::filesystem::exists(mountStatus); ++waited) {
            Sleep(10);
        }
        mounted = std::filesystem::exists(mountStatus) && readFile(mountStatus) == "0\n";
        if (mounted) {
            waitFor(true);
        }
    }
    ~ReadOnlyFolder() {
        if (mounted) {
            startHostProgram("Z:\\usr\\bin\\umount -l \"" + unixFileName(name) + "\"");
            waitFor(false);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether the mount was made; if not, whether the host's shell said how it went (within
    // 10 s), and what mount said.
    bool made() const { return mounted; }
    static bool answered() { return std::filesystem::exists(mountStatus); }
    static std::string refusal() { return readFile(mountSaid); }

    // The folder's path, and the last error of an attempt to open its statistics file for writing.
    static constexpr const char* name = "read-only";
    static DWORD openForWriting() {
        const std::string path = std::string(name) + "\\" + fileName;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return GetLastError();
        }
        CloseHandle(file);
        return ERROR_SUCCESS;
    }

  private:
    static constexpr const char* mountSaid = "mount-said";
    static constexpr const char* mountStatus = "mount-status";

    // The mount is awaited by what it shows.
    static void waitFor(bool shown) {
        const std::string file = std::string(name) + "\\" + fileName;
        for (int waited = 0; waited < 1000 && std::filesystem::exists(file) != shown; ++waited) {
            Sleep(10);
        }
    }

    bool mounted = false;
};

// Every run shows the record (or, when it met the file cut to nothing and grew it itself, the
// empty record), or takes the failure path, and ends no other way. Either program reads the record
// from the file, never from the view, so none shows the zeros that a view can keep of a page cut
// away and written back meanwhile; a program that may only read the file grows nothing, so it
// shows the record or the warning.
TEST_F(EndToEnd, AFileCutShortByTheHostNeverEndsTheProgram) {
    const RecordImage image = workedExample();
    const int runs = underQemu() ? 12 : 40;
    writeFile(fileName, std::string(reinterpret_cast<const char*>(image.bytes), recordSize));
    for (const bool readOnly : {false, true}) {
        const char* access = readOnly ? "read-only" : "writable";
        std::unique_ptr<ReadOnlyFolder> readOnlyFolder;
        if (readOnly) {
            readOnlyFolder = std::make_unique<ReadOnlyFolder>();
            if (!readOnlyFolder->made()) {
                ASSERT_TRUE(ReadOnlyFolder::answered()) << "no word from the host's mount";
                GTEST_SKIP() << "the read-only runs need root, for the host's read-only bind "
                                "mount; mount said: "
                             << ReadOnlyFolder::refusal();
            }
            const DWORD refusal = ReadOnlyFolder::openForWriting();
            ASSERT_TRUE(refusal == ERROR_ACCESS_DENIED || refusal == ERROR_WRITE_PROTECT)
                << "the program could write the file through the read-only bind mount; the open "
                   "gave "
                << refusal;
        }
        ProgramLaunch launch;
        launch.commandLine = {program};
        launch.directory =
            (std::filesystem::current_path() / (readOnly ? ReadOnlyFolder::name : "")).string();
        int failures = 0;
        {
            const HostCutter cutter;
            ASSERT_TRUE(cutter.started());
            for (int i = 0; i < runs; ++i) {
                const ProgramRun result = runProgram(launch);
                ASSERT_TRUE(result.exitCode == 0 || result.exitCode == 1)
                    << access << " run " << i << " ended with " << result.exitCode << ": "
                    << result.err;
                ASSERT_TRUE(result.boxShown) << access << " run " << i;
                if (result.exitCode == 0) {
                    // A writable program may have grown the file it found cut to nothing.
                    EXPECT_TRUE(result.text == workedExampleReport ||
                                (!readOnly && result.text == emptyReport))
                        << access << " run " << i << ":\n"
                        << visible(result.text);
                    continue;
                }
                ++failures;
                EXPECT_EQ(result.text, warning) << access << " run " << i;
                // The record is lost either at the attachment or while it is copied.
                EXPECT_TRUE(result.out == console(usingMemory) ||
                            result.out == console(usingFile + usingMemory))
                    << access << " run " << i << ": " << visible(result.out);
                EXPECT_EQ(result.err.rfind("Cannot open statistics file: ", 0), 0U)
                    << access << " run " << i << ": " << result.err;
            }
        }
        std::cout << access << ": " << failures << " of " << runs
                  << " runs met the record cut away\n";
        // Otherwise the cut never met a run and this test proved nothing.
        EXPECT_GT(failures, 0) << access;
        // The cutter writes the record back before it stops.
        writeFile(fileName, std::string(reinterpret_cast<const char*>(image.bytes), recordSize));
    }
}
#endif

// Side messages are flushed as they are written, so with both streams in one file the reason
// for a failure comes before "Using memory log only.", and both before the box.
TEST_F(EndToEnd, SideMessagesKeepTheirOrderAcrossTheTwoStreams) {
    const std::string failureLine =
        "Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED);
    const struct {
        const char* name;
        bool attachable;
        std::string console;
        std::string box;
    } rows[] = {
        {"report", true, usingFile, emptyReport},
        {"warning", false, failureLine + usingMemory, warning},
    };
    for (const auto& row : rows) {
        std::filesystem::remove_all(fileName);
        if (!row.attachable) {
            std::filesystem::create_directory(fileName);
        }
        ProgramLaunch launch;
        launch.commandLine = {program};
        launch.directory = std::filesystem::current_path().string();
        launch.oneFileForBoth = true;
        const ProgramRun result = runProgram(launch);
#ifdef _WIN32
        EXPECT_EQ(visible(result.out), visible(console(row.console))) << row.name;
        EXPECT_EQ(visible(result.text), visible(row.box)) << row.name;
#else
        EXPECT_EQ(visible(result.out), visible(row.console + caption + "\n" + row.box + "\n"))
            << row.name;
#endif
    }
}

// Started with no standard output or error, the program leaves the record as it was, in the
// file and in the controller's object: no console line of its own lands in either. On Windows the
// box is a window and is shown; natively the box is standard output, so it cannot be, and the
// run ends with 1.
TEST_F(EndToEnd, ClosedStandardStreamsLeaveTheRecordAsItWas) {
    const RecordImage image = workedExample();
    const std::string record(reinterpret_cast<const char*>(image.bytes), sizeof image.bytes);
    for (const bool controllerRunning : {false, true}) {
        SCOPED_TRACE(controllerRunning ? "the controller's object" : "the statistics file");
        std::unique_ptr<ControllerMapping> controllerObject;
        if (controllerRunning) {
            controllerObject = std::make_unique<ControllerMapping>(image.bytes);
            ASSERT_TRUE(controllerObject->ok());
        } else {
            writeFile(fileName, record);
        }
        ProgramLaunch launch;
        launch.commandLine = {program};
        launch.directory = std::filesystem::current_path().string();
        launch.out = StreamTarget::Closed;
        launch.err = StreamTarget::Closed;
        const ProgramRun result = runProgram(launch);
#ifdef _WIN32
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.boxShown);
        EXPECT_EQ(visible(result.text), visible(workedExampleReport));
#else
        EXPECT_EQ(result.exitCode, 1);
#endif
        if (controllerRunning) {
            EXPECT_EQ(std::memcmp(controllerObject->record(), image.bytes, sizeof image.bytes), 0);
        } else {
            EXPECT_EQ(readFile(fileName), record);
        }
        std::filesystem::remove(fileName);
    }
}

#ifdef _WIN32
// Typed in a console from its own folder, the program's first argument is the bare name
// "vxstats", which names no file; the caption still comes from its version resource.
TEST_F(EndToEnd, FindsItsCaptionWhenStartedByNameFromAConsole) {
    const std::string recordPath = recordFile(workedExample());
    ProgramLaunch launch;
    launch.commandLine = {controller, recordPath, "cmd", "/c", "vxstats"};
    // Its own folder; the controller holds the record, so no statistics file is made there.
    launch.directory = std::filesystem::path(program).parent_path().string();
    const ProgramRun result = runProgram(launch);
    EXPECT_EQ(result.exitCode, 0);
    expectBox(result, usingFile, caption, workedExampleReport, MB_ICONINFORMATION);
}

// Windows refuses to delete a file that is open or mapped, so a file that can be deleted while
// the box is open shows that the record was let go before the box.
TEST_F(EndToEnd, TheStatisticsFileIsFreeWhileTheBoxIsOpen) {
    const std::string file = (std::filesystem::current_path() / fileName).string();
    BOOL deleted = FALSE;
    DWORD error = 0;
    ProgramLaunch launch;
    launch.commandLine = {program};
    launch.directory = std::filesystem::current_path().string();
    launch.whileBoxShown = [&] {
        deleted = DeleteFileA(file.c_str());
        error = GetLastError();
    };
    const ProgramRun result = runProgram(launch);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.boxShown);
    EXPECT_TRUE(deleted) << "error " << error;
}

// A copy of the program whose manifest lacks its code page, as a Windows too old for
// activeCodePage runs it: the ANSI and OEM code pages are then the locale's own.
std::string programWithoutUtf8CodePage() {
    const std::string copy = scratchDirectory() + "\\vxstats-without-utf8.exe";
    if (!CopyFileA(program.c_str(), copy.c_str(), FALSE)) {
        return {};
    }
    std::string manifest;
    HMODULE image = LoadLibraryExA(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    if (found != nullptr) {
        manifest.assign(static_cast<const char*>(LockResource(LoadResource(image, found))),
                        SizeofResource(image, found));
    }
    FreeLibrary(image);
    const std::size_t start = manifest.find("<activeCodePage");
    const std::size_t end = manifest.find("</activeCodePage>");
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    manifest.erase(start, end + std::strlen("</activeCodePage>") - start);
    HANDLE update = BeginUpdateResourceA(copy.c_str(), FALSE);
    const bool replaced =
        update != nullptr && UpdateResourceA(update, MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1),
                                             MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                             manifest.data(), static_cast<DWORD>(manifest.size()));
    return update != nullptr && EndUpdateResourceA(update, FALSE) && replaced ? copy : "";
}

// The system's text in a code page of its own: Russian, where the program's UTF-8 code page and
// the OEM code page 866 of an older Windows both differ from the ANSI code page 1251.
std::string russianSystemText(DWORD code, UINT codePage) {
    wchar_t* wide = nullptr;
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code,
                       MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&wide),
                       0, nullptr) == 0) {
        return {};
    }
    char text[512] = {};
    WideCharToMultiByte(codePage, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    LocalFree(wide);
    return text;
}

// The failure line as the console streams carry it. The program runs in UTF-8 (its manifest's
// code page), so the system's text reaches a file or pipe as UTF-8; on a Windows that ignores
// the manifest's code page the text is converted to the OEM code page of console windows. Wine
// fixes a program's locale when it starts, so the CTest entry e2e_test_russian_console runs this
// test in a Russian locale (ANSI code page 1251, OEM 866); elsewhere it is skipped.
TEST_F(EndToEnd, RussianSystemTextIsUtf8OrInTheOemCodePage) {
    if (GetACP() != 1251) {
        GTEST_SKIP() << "needs a Russian locale (CTest entry e2e_test_russian_console)";
    }
    const std::string withoutUtf8 = programWithoutUtf8CodePage();
    ASSERT_FALSE(withoutUtf8.empty());
    const struct {
        const char* name;
        std::string program;
        UINT codePage;
    } rows[] = {
        {"shipped program, UTF-8", program, CP_UTF8},
        {"without the UTF-8 code page, OEM code page 866", withoutUtf8, 866},
    };
    std::filesystem::create_directory(fileName);
    for (const auto& row : rows) {
        const std::string text = russianSystemText(ERROR_ACCESS_DENIED, row.codePage);
        ASSERT_TRUE(std::any_of(text.begin(), text.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << row.name << ": no Russian text here: " << text;
        const ProgramRun result = run({row.program});
        EXPECT_EQ(result.exitCode, 1) << row.name;
        EXPECT_EQ(visible(result.err), visible(console("Cannot open statistics file: " + text)))
            << row.name;
    }
}

// The text a date becomes in the ANSI code page of a program without the UTF-8 code page (this
// test process's own): '?' for what that code page lacks, never another character.
std::wstring throughTheAnsiCodePage(const wchar_t* text) {
    char narrow[256] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    wchar_t wide[256] = {};
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, 256);
    return wide;
}

// The UTF-8 bytes of a text.
std::size_t utf8Length(const wchar_t* text) {
    return static_cast<std::size_t>(
               WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr)) -
           1;
}

// The box shows every set timestamp's date and time exactly as the user's locale writes them,
// whatever that locale's own code page: the program takes the text in its UTF-8 code page. On a
// Windows without that code page (a copy whose manifest lacks it) the dates come in the ANSI code
// page, with '?' for what it lacks. The CTest entries e2e_test_russian, _japanese, _thai and
// _tibetan run this in those locales; in Thai and Tibetan the first date is one whose long form
// needs more than the locale calls' 80-byte buffer in UTF-8.
TEST_F(EndToEnd, DatesOfTheUsersLocaleReachTheBoxExactly) {
    RecordImage image = workedExample();
    image.as<VXStatistics>().lastOpened = stamp(2027, 2, 11, 13, 44, 15);
    const std::string recordPath = recordFile(image);
    const std::string withoutUtf8 = programWithoutUtf8CodePage();
    ASSERT_FALSE(withoutUtf8.empty());
    const struct {
        const char* name;
        std::string program;
        bool utf8;
    } rows[] = {{"shipped program", program, true},
                {"without the UTF-8 code page", withoutUtf8, false}};
    const WORD language = PRIMARYLANGID(GetUserDefaultLangID());
    const bool longDates = language == LANG_THAI || language == LANG_TIBETAN;
    for (const auto& row : rows) {
        const ProgramRun result = run({controller, recordPath, row.program});
        EXPECT_EQ(result.exitCode, 0) << row.name;
        ASSERT_TRUE(result.boxShown) << row.name;
        for (const std::size_t offset : {0U, 16U, 32U, 48U}) {
            SYSTEMTIME set = {};
            std::memcpy(&set, image.bytes + offset, sizeof set);
            wchar_t date[200] = {};
            ASSERT_NE(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &set, nullptr, date, 200),
                      0);
            wchar_t time[200] = {};
            ASSERT_NE(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &set, nullptr, time, 200), 0);
            const std::wstring stampText = std::wstring(date) + L"  " + time;
            const std::wstring shown =
                row.utf8 ? stampText : throughTheAnsiCodePage(stampText.c_str());
            EXPECT_NE(result.unicodeText.find(shown), std::wstring::npos)
                << row.name << ": timestamp at " << offset << " missing from the box";
            if (longDates && offset == 0) {
                EXPECT_GT(utf8Length(date), 79U) << "the long date case is not reached";
            }
        }
        // In a locale that is not English, the program as shipped must show text beyond ASCII.
        if (row.utf8 && language != LANG_ENGLISH) {
            EXPECT_TRUE(std::any_of(result.unicodeText.begin(), result.unicodeText.end(),
                                    [](wchar_t c) { return c > 0x7F; }));
        }
    }
}
#endif

#ifndef _WIN32
// The controller runs as another user (or its statistics file belongs to one), and the program
// runs as an ordinary user. Read access is all it needs: a record it may read is shown, without
// creating or changing anything. Only what it may not read, or a file too short to hold a record
// that it may not grow, gives the warning; Windows fails a refused object with
// ERROR_ACCESS_DENIED rather than mapping the file behind the controller's back.
TEST_F(EndToEnd, ARecordTheUserMayReadButNotWriteIsShown) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to hold the record as one user and run the program as another";
    }
    const RecordImage image = workedExample();
    const std::string record(reinterpret_cast<const char*>(image.bytes), sizeof image.bytes);
    namespace fs = std::filesystem;
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read;
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const struct {
        const char* name;
        bool object;         // the controller's object, else only the statistics file
        fs::perms mode;      // of the object or the file
        std::size_t length;  // of the object or the statistics file
        bool folderWritable; // may the program create files where it runs
        int exitCode;
    } rows[] = {
        // An object shorter than the record is passed over for the user's own file
        // (PlantedObject.WhatAnotherAccountMayHavePlantedIsPassedOverForTheUsersOwnFile).
        {"readable object", true, readable, recordSize, true, 0},
        {"readable file", false, readable, recordSize, false, 0},
        {"readable file longer than a record", false, readable, 4096, false, 0},
        {"readable file shorter than a record", false, readable, 60, false, 1},
        {"object of its owner only", true, ownerOnly, recordSize, true, 1},
        {"file of its owner only", false, ownerOnly, recordSize, false, 1},
    };
    for (const auto& row : rows) {
        const ScopedWorkDirectory folder;
        std::unique_ptr<ControllerMapping> controllerObject;
        std::string fileBefore;
        if (row.object) {
            controllerObject = std::make_unique<ControllerMapping>(image.bytes);
            ASSERT_TRUE(controllerObject->ok()) << row.name;
            fs::permissions("/dev/shm/VXStatistics", row.mode);
            fs::resize_file("/dev/shm/VXStatistics", row.length);
        } else {
            fileBefore = (record + std::string(row.length, '\x5A')).substr(0, row.length);
            writeFile(fileName, fileBefore);
            fs::permissions(fileName, row.mode);
        }
        // The premise: the program's user may not write the object or the file.
        ProgramLaunch writable;
        writable.commandLine = {"/usr/bin/test", "-w",
                                row.object ? "/dev/shm/VXStatistics" : fileName};
        writable.directory = fs::current_path().string();
        writable.unprivileged = true;
        ASSERT_EQ(runProgram(writable).exitCode, 1) << row.name << ": the program could write it";
        const auto timeBefore = row.object ? fs::file_time_type{} : fs::last_write_time(fileName);
        fs::permissions(fs::current_path(),
                        row.folderWritable
                            ? fs::perms::all
                            : fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        const ProgramRun result = runUnprivilegedHere();

        EXPECT_EQ(result.exitCode, row.exitCode) << row.name << ": " << result.err;
        if (row.exitCode == 0) {
            expectBox(result, usingFile, caption, workedExampleReport, MB_ICONINFORMATION);
            EXPECT_EQ(result.err, "") << row.name;
        } else {
            expectBox(result, usingMemory, caption, warning, MB_ICONWARNING);
            EXPECT_EQ(visible(result.err),
                      visible("Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED)))
                << row.name;
        }
        if (row.object) {
            if (row.length == recordSize) {
                EXPECT_EQ(std::memcmp(controllerObject->record(), image.bytes, recordSize), 0)
                    << row.name;
            }
            // A readable object is shown without touching the folder. One that refuses even
            // reading is passed by, and the file is opened (and so created) before the object
            // refuses again; it stays empty.
            if (row.exitCode == 0) {
                EXPECT_FALSE(fs::exists(fileName)) << row.name;
            } else {
                EXPECT_EQ(readFile(fileName), "") << row.name;
            }
        } else {
            EXPECT_EQ(readFile(fileName), fileBefore) << row.name;
            EXPECT_EQ(fs::last_write_time(fileName), timeBefore) << row.name;
        }
    }
}

// /dev/shm is one namespace for every account, where Windows gives each user's session its own:
// an object by the name is the controller's only when it is the user's own or root's. Another
// account's, readable or not, must not decide what the user sees: the program reports the user's
// own statistics file as when no controller runs, and says on standard error what it passed over.
TEST_F(EndToEnd, AnotherAccountsObjectIsPassedOverForTheUsersOwnFile) {
    if (geteuid() != 0) {
        GTEST_SKIP()
            << "needs root, to hold objects as several accounts and run the program as one";
    }
    namespace fs = std::filesystem;
    constexpr uid_t user = ordinaryAccount; // the account the program runs as
    constexpr uid_t otherAccount = 4242;
    const RecordImage own = firstUpdate();
    const RecordImage others = secondUpdate();
    const std::string passedOver = "Passing over /dev/shm/VXStatistics: it belongs to uid 4242, "
                                   "not to you or root.\n";
    const struct {
        const char* name;
        uid_t owner;
        fs::perms mode;
        const char* report; // which record the box shows
        std::string err;
    } rows[] = {
        {"another account's readable object", otherAccount,
         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, firstUpdateReport,
         passedOver},
        {"another account's unreadable object", otherAccount, fs::perms::none, firstUpdateReport,
         passedOver},
        {"the user's own object", user, fs::perms::owner_read | fs::perms::owner_write,
         secondUpdateReport, ""},
        {"root's object", 0,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
         secondUpdateReport, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScopedWorkDirectory folder;
        fs::permissions(fs::current_path(), fs::perms::all);
        writeFile(fileName,
                  std::string(reinterpret_cast<const char*>(own.bytes), sizeof own.bytes));
        ASSERT_EQ(chown(fileName, user, user), 0);
        const ControllerMapping controllerObject(others.bytes);
        ASSERT_TRUE(controllerObject.ok());
        ASSERT_EQ(chown("/dev/shm/VXStatistics", row.owner, row.owner), 0);
        fs::permissions("/dev/shm/VXStatistics", row.mode);
        const ProgramRun result = runUnprivilegedHere();

        EXPECT_EQ(result.exitCode, 0) << result.err;
        expectBox(result, usingFile, caption, row.report, MB_ICONINFORMATION);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(std::memcmp(controllerObject.record(), others.bytes, sizeof others.bytes), 0);
        EXPECT_EQ(readFile(fileName),
                  std::string(reinterpret_cast<const char*>(own.bytes), sizeof own.bytes));
    }
}

// The report's dates in the user's locale, in the character set its name gives, exactly as the
// locale calls of this test write them in that locale: the program shows them as the build's
// platform layer does with the ICU it was built against (or, for a shipped program, the ICU and
// data it carries or installs). No date there is the portable locale's, so a program that fell
// back to it fails; in Thai the first date's long form needs more than the report's 80-byte
// buffer.
TEST_F(EndToEnd, DatesOfTheUsersLocaleReachTheReportExactly) {
    RecordImage image = workedExample();
    image.as<VXStatistics>().lastOpened = stamp(2027, 2, 11, 13, 44, 15);
    const std::string recordPath = recordFile(image);
    const struct {
        const char* locale;
        bool longDate; // the first date's long form needs more than 79 bytes
    } rows[] = {
        {"de_DE.UTF-8", false},
        {"ru_RU.KOI8-R", false},
        {"ja_JP.UTF-8", false},
        {"th_TH.UTF-8", true},
    };
    // The stamp's text in the report, in the locale that LC_ALL names now, and its date's length.
    const auto stampText = [](const SYSTEMTIME& set) {
        char date[400] = {};
        char time[400] = {};
        EXPECT_NE(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE | LOCALE_USE_CP_ACP, &set,
                                 nullptr, date, sizeof date),
                  0);
        EXPECT_NE(GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_USE_CP_ACP, &set, nullptr, time,
                                 sizeof time),
                  0);
        return std::make_pair("\t" + std::string(date) + "  " + time + "\n", std::strlen(date));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        ProgramLaunch launch;
        launch.commandLine = {controller, recordPath, program};
        launch.directory = std::filesystem::current_path().string();
        launch.environment = {{"LC_ALL", row.locale}};
        const ProgramRun result = runProgram(launch);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        const std::string prefix = usingFile + caption + "\n";
        EXPECT_EQ(result.out.compare(0, prefix.size(), prefix), 0) << visible(result.out);
        for (const std::size_t offset : {0U, 16U, 32U, 48U}) {
            SYSTEMTIME set = {};
            std::memcpy(&set, image.bytes + offset, sizeof set);
            std::string portable;
            {
                const ScopedLocale c("C");
                portable = stampText(set).first;
            }
            const ScopedLocale locale(row.locale);
            const auto [line, dateLength] = stampText(set);
            // The premise: the locale writes the stamp otherwise than the portable locale does.
            EXPECT_NE(line, portable) << "timestamp at " << offset;
            EXPECT_NE(result.out.find(line), std::string::npos)
                << "timestamp at " << offset << ", " << visible(line) << ", missing from "
                << visible(result.out);
            if (row.longDate && offset == 0) {
                EXPECT_GT(dateLength, 79U) << "the long date case is not reached";
            }
        }
    }
}

// The caption comes from the program's own file, which the system names, whatever the first
// argument says: a bare name typed in a console, or a name that is no file at all.
TEST_F(EndToEnd, FindsItsCaptionHoweverItWasStarted) {
    const struct {
        const char* argv0;
        std::string path;
    } rows[] = {
        {"vxstats", "/nonexistent:" + std::filesystem::path(program).parent_path().string()},
        {"vxstats", "/nonexistent"},
        {"/nonexistent/vxstats", ""},
    };
    for (const auto& row : rows) {
        ProgramLaunch launch;
        launch.commandLine = {program};
        launch.argv0 = row.argv0;
        launch.path = row.path;
        launch.directory = std::filesystem::current_path().string();
        const ProgramRun result = runProgram(launch);
        EXPECT_EQ(result.exitCode, 0) << row.argv0 << " " << row.path;
        expectBox(result, usingFile, caption, emptyReport, MB_ICONINFORMATION);
    }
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

// The caption comes from the program's own version block however its folder is named: also a
// Cyrillic folder on a system whose ANSI code page (Windows Latin-1 here) cannot write its name,
// as on a Windows without the UTF-8 code page, natively a folder whose name is not UTF-8, and a
// folder whose path is longer than MAX_PATH,
// for which the program's path needs a larger buffer.
TEST_F(EndToEnd, FindsItsCaptionInAFolderOfAnyName) {
    namespace fs = std::filesystem;
    std::vector<std::string> programs = {program};
#ifdef _WIN32
    programs.push_back(programWithoutUtf8CodePage());
    ASSERT_FALSE(programs.back().empty());
#endif
    fs::path longFolder = fs::current_path();
    while (longFolder.native().size() <= 300) {
        longFolder /= std::string(60, 'l');
    }
    const fs::path cyrillicFolder = fs::current_path() / fs::u8path(u8"Статистика");
    fs::create_directories(cyrillicFolder);
    // Started by a path relative to that folder, so that no text of ours has to name it.
    runFromFolder(programs, cyrillicFolder, true);
#ifndef _WIN32
    // A folder named in Latin-1 ("café"): its name is bytes that are not UTF-8.
    const fs::path latin1Folder = fs::current_path() / "caf\xe9";
    fs::create_directories(latin1Folder);
    runFromFolder(programs, latin1Folder, false);
#endif
    // Started by its whole path from here. Windows, and wine with it, starts no program whose
    // path is longer than MAX_PATH (CreateProcess fails, also with a "\\?\" path) unless long
    // paths are enabled system-wide, so there the program's own path never needs more.
    if (!underWine()) {
        fs::create_directories(longFolder);
        runFromFolder(programs, longFolder, false);
    }
}

void EndToEnd::runFromFolder(const std::vector<std::string>& programs,
                             const std::filesystem::path& folder, bool startInside) {
    namespace fs = std::filesystem;
    for (const std::string& original : programs) {
        const fs::path copy = folder / fs::path(original).filename();
        fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
        const fs::path previous = fs::current_path();
        ProgramLaunch launch;
        if (startInside) {
            fs::current_path(folder);
            launch.commandLine = {(fs::path(".") / copy.filename()).string()};
            launch.directory = ".";
        } else {
            launch.commandLine = {copy.string()};
            launch.directory = previous.string();
        }
        const ProgramRun result = runProgram(launch);
        fs::current_path(previous);
        EXPECT_EQ(result.exitCode, 0) << copy.string().size() << " characters: " << copy;
        expectBox(result, usingFile, caption, emptyReport, MB_ICONINFORMATION);
    }
}

} // namespace
