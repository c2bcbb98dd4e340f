// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The native program against what a disk, a busy controller or its own console can do to it:
// statistics files of any length and content, a record rewritten while it is read, and standard
// streams that are closed or lead nowhere.
#include "StatisticsReport.h"
#include "program_run.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include "controller_mapping.h"
#include "sample_records.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>

namespace {

const std::string program = VXSTATS_PATH;
const std::string controller = VXCONTROLLER_PATH;
constexpr char fileName[] = "vexmoor_stat.dat";
constexpr char caption[] = "Vexmoor Statistics Utility ver 1.01";
const std::string usingFile = "Using vexmoor_stat.dat log file.\n";

// The shape every information box must have, whatever the record held: the side message, the
// caption, then the report's lines (a line feed between each two, no carriage return, no control
// character but tab), the last one's label, and the stand-in box's closing line feed.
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
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
              std::size(reportLines) - 1)
        << context;
    EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F;
    })) << context;
    EXPECT_NE(text.find(std::string("\n") + std::end(reportLines)[-1].label), std::string::npos)
        << context;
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
    std::vector<std::size_t> cases = {0, 1, recordSize - 1, recordSize, recordSize + 1, 4096};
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
        if (expected.size() < recordSize) {
            expected.resize(recordSize, '\0');
        }
        EXPECT_EQ(readFile(fileName), expected) << context;
    }
}

TEST_F(Faults, ARecordRewrittenWhileItIsReadGivesWellFormedReports) {
    constexpr int runs = 300;
    writeFile("record.bin", std::string(recordSize, '\x11'));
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

// What "vexmoor_stat.dat" is when the program starts, and on what kind of disk its folder lies.
enum class Entry { Record, Absent, Folder, Fifo, Socket, Device, SymlinkLoop };
enum class Medium { Disk, FullDisk, ReadOnlyDisk };

// How the program is started in bash ("$0" is the program) when nothing else is needed.
const std::string startedDirectly = R"(exec "$0")";

// One row of the hostile-environment table, written as one sentence:
// row("a FIFO").entry(Entry::Fifo).shows(1, warned, attachError(ERROR_ACCESS_DENIED)).
// Unless the row says otherwise, the statistics file holds the record on an ordinary disk, no
// controller runs, root starts the program directly, and both streams go to files.
struct Environment {
    std::string name;
    bool controllerRunning = false; // the record is the controller's object
    Entry entryKind = Entry::Record;
    Medium mediumKind = Medium::Disk;
    std::string script = startedDirectly; // how the program is started, in bash
    bool unprivileged = false;            // as an ordinary account
    bool rootOnly = false;                // the script mounts what only root may
    StreamTarget outTarget = StreamTarget::File;
    StreamTarget errTarget = StreamTarget::File;
    std::vector<std::pair<std::string, std::string>> variables;
    int exitCode = 0;
    std::string outText; // standard output and standard error, where they go to a file
    std::string errText;

    Environment& controller() {
        controllerRunning = true;
        return *this;
    }
    Environment& entry(Entry kind) {
        entryKind = kind;
        return *this;
    }
    Environment& on(Medium kind) {
        mediumKind = kind;
        return *this;
    }
    Environment& startedBy(std::string bash) {
        script = std::move(bash);
        return *this;
    }
    Environment& asAnOrdinaryAccount() {
        unprivileged = true;
        return *this;
    }
    Environment& asRootOnly() {
        rootOnly = true;
        return *this;
    }
    Environment& out(StreamTarget target) {
        outTarget = target;
        return *this;
    }
    Environment& err(StreamTarget target) {
        errTarget = target;
        return *this;
    }
    Environment& with(std::string variable, std::string value) {
        variables.emplace_back(std::move(variable), std::move(value));
        return *this;
    }
    Environment& shows(int code, std::string out, std::string err) {
        exitCode = code;
        outText = std::move(out);
        errText = std::move(err);
        return *this;
    }
};

Environment row(std::string name) {
    Environment environment;
    environment.name = std::move(name);
    return environment;
}

std::string attachError(DWORD code) {
    return "Cannot open statistics file: " + systemText(code);
}
std::string boxError(DWORD code) {
    return "Cannot show the message box: " + systemText(code);
}

// Makes the entry in the current folder; the record (when it is the file's) as `record`.
void makeEntry(Entry entry, const std::string& record) {
    namespace fs = std::filesystem;
    switch (entry) {
    case Entry::Record:
        writeFile(fileName, record);
        fs::permissions(fileName, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::others_read);
        return;
    case Entry::Absent:
        return;
    case Entry::Folder:
        fs::create_directory(fileName);
        return;
    case Entry::Fifo:
        ASSERT_EQ(mkfifo(fileName, 0644), 0);
        return;
    case Entry::Socket: {
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, fileName);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(listener);
        return;
    }
    case Entry::Device:
        fs::create_symlink("/dev/null", fileName);
        return;
    case Entry::SymlinkLoop:
        fs::create_symlink(fileName, fileName);
        return;
    }
}

// The medium under the folder `disk`: a tmpfs of one page filled up, or one made read-only after
// the entry was made in it. Needs root, in the mount namespace of its own that the tests run in.
class ScopedMedium {
  public:
    ScopedMedium(Medium kind, const std::function<void()>& makeEntryThere) : medium(kind) {
        std::filesystem::create_directory("disk");
        if (kind != Medium::Disk) {
            mounted = mount("tmpfs", "disk", "tmpfs", 0,
                            kind == Medium::FullDisk ? "size=4k" : nullptr) == 0;
        }
        std::filesystem::current_path("disk");
        if (kind == Medium::FullDisk) {
            writeFile("filler", std::string(4096, 'f'));
        }
        makeEntryThere();
        if (kind == Medium::ReadOnlyDisk) {
            // Read-only for root too: writing is refused by the medium, not by permissions.
            mounted = mounted &&
                      mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0 &&
                      access(".", W_OK) != 0 && errno == EROFS;
        }
    }
    ~ScopedMedium() {
        std::filesystem::current_path("..");
        if (medium != Medium::Disk) {
            umount("disk");
        }
    }
    ScopedMedium(const ScopedMedium&) = delete;
    ScopedMedium& operator=(const ScopedMedium&) = delete;

    bool ready() const { return medium == Medium::Disk || mounted; }

  private:
    Medium medium;
    bool mounted = false;
};

// Whatever the program is started with, it ends soon, by no signal, leaves the record's bytes as
// they were, and takes the path that its exit code and texts name.
TEST_F(Faults, AHostileEnvironmentNeverCorruptsTheRecordHangsOrCrashes) {
    const RecordImage image = workedExample();
    const std::string record(reinterpret_cast<const char*>(image.bytes), sizeof image.bytes);
    const auto file = StreamTarget::File;
    const auto closed = StreamTarget::Closed;
    const auto noReader = StreamTarget::PipeWithoutReader;
    const std::string report = usingFile + caption + "\n" + workedExampleReport + "\n";
    const std::string warned = "Using memory log only.\n" + std::string(caption) +
                               "\nError opening statistics file vexmoor_stat.dat.\n";
    const std::string unread;
    // Only the three standard descriptors are open, whatever the test inherited, as from a shell.
    // The sanitizers' runtime needs two descriptors of its own (a pipe) for its checks, so there
    // the program gets one more; the stand-in's opens still run out.
    const std::string fewDescriptors =
        R"(for fd in $(ls /proc/$$/fd); do [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done; )"
        "ulimit -n " +
        std::to_string(sanitized ? 5 : 4) + R"( && exec "$0")";
    const std::string sizeLimited =
        R"((ulimit -f 0 && exec "$0" 2>&1) | cat; exit ${PIPESTATUS[0]})";
    const std::string longName(100, 'x');
    // One row a line, each a sentence.
    // clang-format off
    const std::vector<Environment> environments = {
        row("stdin closed").startedBy(R"(exec "$0" <&-)").shows(0, report, ""),
        row("stdin closed, controller").controller().entry(Entry::Absent).startedBy(R"(exec "$0" <&-)").shows(0, report, ""),
        row("stdout closed").startedBy(R"(exec "$0" >&-)").shows(1, unread, boxError(ERROR_INVALID_HANDLE)),
        row("stdout closed, controller").controller().entry(Entry::Absent).startedBy(R"(exec "$0" >&-)").shows(1, unread, boxError(ERROR_INVALID_HANDLE)),
        row("stderr closed").startedBy(R"(exec "$0" 2>&-)").shows(0, report, ""),
        row("stderr closed, controller").controller().entry(Entry::Absent).startedBy(R"(exec "$0" 2>&-)").shows(0, report, ""),
        row("all three closed").startedBy(R"(exec "$0" <&- >&- 2>&-)").shows(1, unread, ""),
        // Nowhere safe to put a closed stream (no device files in its mount namespace): it does
        // nothing, so that no message of its own can land in the record.
        row("stdin closed, no /dev").asRootOnly().startedBy(R"(exec unshare -m bash -c 'mount -t tmpfs none /dev && exec "$0" <&-' "$0")").shows(1, "", ""),
        row("stdout a full device").startedBy(R"(exec "$0" >/dev/full)").shows(1, unread, boxError(ERROR_DISK_FULL)),
        row("stdout a pipe without reader").out(noReader).shows(1, unread, boxError(ERROR_BROKEN_PIPE)),
        row("stdout closed, nothing attached").entry(Entry::Folder).startedBy(R"(exec "$0" >&-)").shows(1, unread, attachError(ERROR_ACCESS_DENIED) + boxError(ERROR_INVALID_HANDLE)),
        row("stderr closed, nothing attached").entry(Entry::Folder).err(closed).shows(1, warned, ""),
        row("both pipes without reader, nothing attached").entry(Entry::Folder).out(noReader).err(noReader).shows(1, unread, ""),
        row("a FIFO").entry(Entry::Fifo).shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        row("a FIFO, another user").entry(Entry::Fifo).asAnOrdinaryAccount().shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        row("a socket").entry(Entry::Socket).shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        row("a socket, another user").entry(Entry::Socket).asAnOrdinaryAccount().shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        row("a device").entry(Entry::Device).shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        row("a device, another user").entry(Entry::Device).asAnOrdinaryAccount().shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        // A link is never written through: refused as the program's own choice, then unreadable.
        row("a symlink loop").entry(Entry::SymlinkLoop).shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        row("a symlink loop, another user").entry(Entry::SymlinkLoop).asAnOrdinaryAccount().shows(1, warned, attachError(ERROR_ACCESS_DENIED)),
        // Both streams go through a pipe here, which the file size limit does not reach.
        row("ulimit -f 0").entry(Entry::Absent).startedBy(sizeLimited).shows(1, attachError(ERROR_DISK_FULL) + warned, ""),
        row("ulimit -f 0, the record present").startedBy(sizeLimited).shows(0, report, ""),
        row("ulimit -n 4").startedBy(fewDescriptors).shows(1, warned, attachError(ERROR_TOO_MANY_OPEN_FILES)),
        row("a full disk").entry(Entry::Absent).on(Medium::FullDisk).shows(1, warned, attachError(ERROR_DISK_FULL)),
        row("a read-only disk with the record").on(Medium::ReadOnlyDisk).shows(0, report, ""),
        row("a read-only disk without the record").entry(Entry::Absent).on(Medium::ReadOnlyDisk).shows(1, warned, attachError(ERROR_WRITE_PROTECT)),
        row("a read-only disk, another user").on(Medium::ReadOnlyDisk).asAnOrdinaryAccount().shows(0, report, ""),
        // Names of no locale read as C, whose report this is.
        row("LC_ALL of 12 letters").with("LC_ALL", "abcdefghijkl").shows(0, report, ""),
        row("LANG of 100 letters").with("LC_ALL", "").with("LANG", longName).shows(0, report, ""),
        row("LC_ALL a Windows name").with("LC_ALL", "English_United States.1252").shows(0, report, ""),
        row("LC_ALL an alias no table has").with("LC_ALL", "vexmoorish").shows(0, report, ""),
        row("LC_TIME i-klingon").with("LC_ALL", "").with("LC_TIME", "i-klingon").shows(0, report, ""),
        row("LC_ALL a path").with("LC_ALL", "/../../etc/passwd").shows(0, report, ""),
        row("LC_ALL of control bytes").with("LC_ALL", "\x01\x7f\xff.\xfe@\x02").shows(0, report, ""),
        row("TZ of 5000 letters").with("TZ", std::string(5000, 'A')).shows(0, report, ""),
        row("TZ a path").with("TZ", ":/../../dev/zero").shows(0, report, ""),
    };
    // clang-format on
    const bool root = geteuid() == 0;
    unsigned skipped = 0;
    for (const Environment& environment : environments) {
        SCOPED_TRACE(environment.name);
        const bool needsRoot = environment.unprivileged || environment.rootOnly ||
                               environment.mediumKind != Medium::Disk;
        if (needsRoot && !root) {
            ++skipped;
            continue;
        }
        std::unique_ptr<ControllerMapping> controllerObject;
        if (environment.controllerRunning) {
            controllerObject = std::make_unique<ControllerMapping>(image.bytes);
            ASSERT_TRUE(controllerObject->ok());
        }
        const ScopedWorkDirectory folder;
        // Another user must be able to start the program wherever the build tree lies.
        std::filesystem::copy_file(program, "vxstats");
        const std::string copy = std::filesystem::absolute("vxstats").string();
        const ScopedMedium medium(environment.mediumKind, [&environment, &record] {
            makeEntry(environment.entryKind, record);
        });
        ASSERT_TRUE(medium.ready());

        ProgramLaunch launch;
        // Bash only where the row needs it, so that no shell reads the odd variables first.
        launch.commandLine = {"/usr/bin/timeout", "-s", "KILL", "60", copy};
        if (environment.script != startedDirectly) {
            launch.commandLine = {"/usr/bin/timeout", "-s", "KILL", "60", "/bin/bash", "-c",
                                  environment.script, copy};
        }
        launch.directory = std::filesystem::current_path().string();
        launch.unprivileged = environment.unprivileged;
        launch.out = environment.outTarget;
        launch.err = environment.errTarget;
        launch.environment = environment.variables;
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun result = runProgram(launch);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count();

        EXPECT_EQ(result.exitCode, environment.exitCode) << visible(result.err);
        EXPECT_LT(seconds, 30);
        if (environment.outTarget == file) {
            EXPECT_EQ(visible(result.out), visible(environment.outText));
        }
        if (environment.errTarget == file) {
            EXPECT_EQ(visible(result.err), visible(environment.errText));
        }
        if (environment.controllerRunning) {
            EXPECT_EQ(std::memcmp(controllerObject->record(), image.bytes, sizeof image.bytes), 0)
                << "the controller's object was written";
        }
        if (environment.entryKind == Entry::Record) {
            EXPECT_EQ(readFile(fileName), record) << "the statistics file was written";
        }
        if (environment.entryKind == Entry::Absent && !environment.controllerRunning &&
            std::filesystem::exists(fileName)) {
            EXPECT_EQ(readFile(fileName), "") << "an empty record was written where none fits";
        }
    }
    if (skipped > 0) {
        GTEST_SKIP() << skipped << " environments need root: mounts and another user";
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

// A program that may write the file may grow one it finds cut to nothing, and report its zeros. One
// that may only read it grows nothing: it shows the record or the warning, never zeros. (Here the
// size it measures after its copies sees a cut as well; that the copies themselves read the record
// through the file shows in Attachment.SnapshotSeesACutThatOnlyItsCopiesMeet.) Read-only holds
// for the program whoever runs the test: as root it runs as an ordinary account, as anyone else
// the file is made read-only.
TEST_F(Faults, AFileCutShortWhileMappedNeverKillsTheProgram) {
    const std::string content = patternBytes(recordSize);
    const bool root = geteuid() == 0;
    std::filesystem::copy_file(program, "vxstats");
    ProgramLaunch launch;
    launch.commandLine = {std::filesystem::absolute("vxstats").string()};
    launch.directory = std::filesystem::current_path().string();
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        namespace fs = std::filesystem;
        writeFile(fileName, content);
        // The cutter keeps writing through a descriptor opened before the file is made read-only.
        const int writer = open(fileName, O_RDWR | O_CLOEXEC);
        ASSERT_NE(writer, -1);
        launch.unprivileged = readOnly && root;
        fs::permissions(fileName, readOnly && !root
                                      ? fs::perms::owner_read
                                      : fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
        // The premise: from the program's side, the file cannot be opened for writing.
        ProgramLaunch writable = launch;
        writable.commandLine = {"/usr/bin/test", "-w", fileName};
        ASSERT_EQ(runProgram(writable).exitCode, readOnly ? 1 : 0);
        const ProgramRun reference = runProgram(launch);
        ASSERT_EQ(reference.exitCode, 0) << reference.err;

        std::array<unsigned, 2> outcomes{};
        std::atomic<int> failedWrites{0};
        {
            const ShrinkingLoop loop([writer, &content, &failedWrites](bool full) {
                const bool done = full ? pwrite(writer, content.data(), content.size(), 0) ==
                                             static_cast<ssize_t>(content.size())
                                       : ftruncate(writer, 0) == 0;
                failedWrites += done ? 0 : 1;
            });
            for (int i = 0; i < 100; ++i) {
                const ProgramRun result = runProgram(launch);
                expectReportOrWarning(result, "run " + std::to_string(i), outcomes);
                if (readOnly && result.exitCode == 0) {
                    EXPECT_EQ(visible(result.out), visible(reference.out)) << "run " << i;
                }
            }
        }
        close(writer);
        EXPECT_EQ(failedWrites, 0);
        // The program never wrote the record: what the file holds is the loop's or zeros.
        const std::string last = readFile(fileName);
        EXPECT_TRUE(last == content || last == std::string(recordSize, '\0') || last.empty());
        // Both ways out are taken (measured: 15 to 85 of 100 runs each), or the loop has stopped
        // reaching the program while it reads.
        EXPECT_GT(outcomes[0], 0u);
        EXPECT_GT(outcomes[1], 0u);
    }
}

TEST_F(Faults, AControllerObjectShrinkingWhileMappedNeverKillsTheProgram) {
    unsigned char record[recordSize];
    std::memcpy(record, patternBytes(recordSize).data(), sizeof record);
    const ControllerMapping controllerObject(record);
    ASSERT_TRUE(controllerObject.ok());
    const int object = shm_open("/VXStatistics", O_RDWR, 0);
    ASSERT_NE(object, -1);
    std::atomic<int> failedResizes{0};
    std::array<unsigned, 2> outcomes{};
    {
        const ShrinkingLoop loop([object, &failedResizes](bool full) {
            failedResizes += ftruncate(object, full ? recordSize : 0) != 0 ? 1 : 0;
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
