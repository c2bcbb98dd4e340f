// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Entries that someone else puts where the program looks: under the controller's name in
// /dev/shm, which every account shares, and under the statistics file's name in a folder that
// others may write. None of them decides what the user sees, and the program never writes
// through one: it shows the user's own record or the warning, and leaves every file as it was.
#include "program_run.h"
#include "sample_records.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

namespace fs = std::filesystem;

constexpr char fileName[] = "vexmoor_stat.dat";
constexpr char caption[] = "Vexmoor Statistics Utility ver 1.01";
const std::string usingFile = "Using vexmoor_stat.dat log file.\n";
const std::string warning = "Error opening statistics file vexmoor_stat.dat.";

std::string bytesOf(const RecordImage& image) {
    return {reinterpret_cast<const char*>(image.bytes), sizeof image.bytes};
}

// The box's text, and on Windows that it had the program's caption.
std::string shownText(const ProgramRun& result) {
#ifdef _WIN32
    EXPECT_EQ(result.caption, caption);
    return visible(result.text);
#else
    const std::string box = std::string(caption) + "\n";
    const std::size_t at = result.out.find(box);
    return at == std::string::npos || result.out.back() != '\n'
               ? ""
               : visible(
                     result.out.substr(at + box.size(), result.out.size() - at - box.size() - 1));
#endif
}

ProgramRun runHere(const std::string& program, bool unprivileged = false) {
    ProgramLaunch launch;
    launch.commandLine = {program};
    launch.directory = fs::current_path().string();
    launch.unprivileged = unprivileged;
    return runProgram(launch);
}

// How many names the file has, as the system tells the program.
DWORD namesOf(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool told =
        file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information) != FALSE;
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return told ? information.nNumberOfLinks : 0;
}

// A file that holds more than one name may be another account's file, linked into the folder:
// the program never grows it, and shows it only when it holds a whole record.
TEST(PlantedEntries, AFileWithASecondNameIsNeverGrown) {
    const struct {
        const char* name;
        std::string bytes;
        int exitCode;
    } rows[] = {
        {"a short file", "hostname1\n", 1},
        {"a whole record", bytesOf(firstUpdate()), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScopedWorkDirectory folder;
        fs::create_directory("elsewhere");
        writeFile("elsewhere/data", row.bytes);
        fs::create_hard_link("elsewhere/data", fileName);
        ASSERT_EQ(namesOf(fileName), 2u);

        const ProgramRun result = runHere(hostPath(VXSTATS_PATH));

        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_EQ(readFile("elsewhere/data"), row.bytes);
        EXPECT_EQ(shownText(result), visible(row.exitCode == 0 ? firstUpdateReport : warning));
    }
}

#ifndef _WIN32

constexpr uid_t otherAccount = 4242;
constexpr char objectPath[] = "/dev/shm/VXStatistics";

// The program as root and as an ordinary account, each from a copy in the folder that the
// account may run.
struct Runner {
    const char* name;
    bool unprivileged;
    uid_t uid() const { return unprivileged ? ordinaryAccount : 0; }
};
constexpr Runner runners[] = {{"as root", false}, {"as an ordinary account", true}};

// A fresh folder that anyone may write, without the sticky bit (so the kernel's own guard of links
// in sticky folders, fs.protected_symlinks, does not apply and the program's must hold), holding a
// copy of the program that any account may run.
struct OpenFolder {
    OpenFolder() {
        fs::permissions(fs::current_path(), fs::perms::all);
        program = (fs::current_path() / "vxstats").string();
        fs::copy_file(VXSTATS_PATH, program);
    }
    ScopedWorkDirectory folder;
    std::string program;
};

void writeOwnedFile(const std::string& path, const std::string& bytes, uid_t owner,
                    fs::perms mode = fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read) {
    writeFile(path, bytes);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0) << path;
    fs::permissions(path, mode);
}

bool makeSocket(const std::string& path) {
    const int endpoint = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool made = endpoint != -1 &&
                      bind(endpoint, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (endpoint != -1) {
        close(endpoint);
    }
    return made;
}

class PlantedObject : public ::testing::Test {
  protected:
    ~PlantedObject() override {
        std::error_code ignored;
        fs::remove_all(objectPath, ignored);
        fs::remove("/dev/shm/vx-elsewhere", ignored);
    }
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root, to plant entries as other accounts";
        }
    }
};

// Anything under the controller's name that another account may have put there or written is
// passed over with its reason, and the program shows the user's own statistics file. Only a
// regular file of the user's own or root's, that no other account may write, under its one name,
// is taken for the controller's object.
TEST_F(PlantedObject, WhatAnotherAccountMayHavePlantedIsPassedOverForTheUsersOwnFile) {
    const std::string forged = bytesOf(secondUpdate());
    const std::string shortBytes = "hostname1\n";
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read;
    enum class Planted {
        DanglingLink,
        LinkToARecord,
        Folder,
        Socket,
        Fifo,
        OwnObjectWritableByAll,
        OwnObjectWritableByItsGroup,
        RootsWritableObjectLinkedAgain,
        RootsObjectLinkedAgain,
        OwnShortObject,
        RootsEmptyObject,
    };
    const struct {
        const char* name;
        Planted planted;
        std::string reason; // of the line on standard error; "%o" is the object's owner
    } rows[] = {
        {"a dangling link", Planted::DanglingLink, "it is a symbolic link"},
        {"a link to a readable record", Planted::LinkToARecord, "it is a symbolic link"},
        {"a folder", Planted::Folder, "it is a folder"},
        {"a socket", Planted::Socket, "it is no regular file"},
        {"a FIFO", Planted::Fifo, "it is no regular file"},
        {"the user's own object, mode 0666", Planted::OwnObjectWritableByAll,
         "other accounts may write it (mode 0666)"},
        {"the user's own object, mode 0660", Planted::OwnObjectWritableByItsGroup,
         "other accounts may write it (mode 0660)"},
        {"root's object of mode 0666, linked under the name",
         Planted::RootsWritableObjectLinkedAgain, "other accounts may write it (mode 0666)"},
        {"root's object, linked under the name", Planted::RootsObjectLinkedAgain,
         "it has 2 names (hard links)"},
        // A controller caught between making its object and sizing it.
        {"the user's own object of 10 bytes", Planted::OwnShortObject,
         "it holds 10 bytes, not the record's 120"},
        {"root's empty object", Planted::RootsEmptyObject,
         "it holds 0 bytes, not the record's 120"},
    };
    for (const Runner& runner : runners) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + runner.name);
            const OpenFolder here;
            writeOwnedFile(fileName, bytesOf(firstUpdate()), runner.uid());
            std::error_code ignored;
            fs::remove_all(objectPath, ignored);
            fs::remove("/dev/shm/vx-elsewhere", ignored);
            uid_t owner = otherAccount;
            switch (row.planted) {
            case Planted::DanglingLink:
                fs::create_symlink("/dev/shm/vx-nothing-here", objectPath);
                break;
            case Planted::LinkToARecord:
                writeOwnedFile("/dev/shm/vx-elsewhere", forged, otherAccount);
                fs::create_symlink("/dev/shm/vx-elsewhere", objectPath);
                break;
            case Planted::Folder:
                fs::create_directory(objectPath);
                break;
            case Planted::Socket:
                ASSERT_TRUE(makeSocket(objectPath));
                break;
            case Planted::Fifo:
                ASSERT_EQ(mkfifo(objectPath, 0644), 0);
                break;
            case Planted::OwnObjectWritableByAll:
            case Planted::OwnObjectWritableByItsGroup:
                owner = runner.uid();
                writeOwnedFile(objectPath, forged, owner,
                               row.planted == Planted::OwnObjectWritableByAll
                                   ? fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::group_write |
                                         fs::perms::others_read | fs::perms::others_write
                                   : fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::group_write);
                break;
            case Planted::RootsWritableObjectLinkedAgain:
            case Planted::RootsObjectLinkedAgain:
                owner = 0;
                writeOwnedFile("/dev/shm/vx-elsewhere", forged, 0,
                               row.planted == Planted::RootsWritableObjectLinkedAgain
                                   ? fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::group_write |
                                         fs::perms::others_read | fs::perms::others_write
                                   : readable);
                fs::create_hard_link("/dev/shm/vx-elsewhere", objectPath);
                break;
            case Planted::OwnShortObject:
                owner = runner.uid();
                writeOwnedFile(objectPath, shortBytes, owner);
                break;
            case Planted::RootsEmptyObject:
                owner = 0;
                writeOwnedFile(objectPath, "", owner);
                break;
            }
            ASSERT_EQ(lchown(objectPath, owner, owner), 0);
            // The premise: the entry is what the row says, and may be read where it is a record.
            struct stat planted {};
            ASSERT_EQ(lstat(objectPath, &planted), 0);
            ASSERT_EQ(planted.st_uid, owner);

            const ProgramRun result = runHere(here.program, runner.unprivileged);

            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, usingFile + caption + "\n" + firstUpdateReport + "\n");
            EXPECT_EQ(result.err, "Passing over /dev/shm/VXStatistics: " + row.reason + ".\n");
            EXPECT_EQ(readFile(fileName), bytesOf(firstUpdate()));
            if (row.planted == Planted::LinkToARecord ||
                (row.planted >= Planted::OwnObjectWritableByAll &&
                 row.planted < Planted::OwnShortObject)) {
                EXPECT_EQ(readFile(row.planted == Planted::LinkToARecord ? "/dev/shm/vx-elsewhere"
                                                                         : objectPath),
                          forged);
            }
            if (row.planted >= Planted::OwnShortObject) {
                EXPECT_EQ(readFile(objectPath),
                          row.planted == Planted::OwnShortObject ? shortBytes : "");
            }
        }
    }
}

// Another account's object is named by its account: to root the object is not root's, to anyone
// else neither theirs nor root's.
TEST_F(PlantedObject, TheLineNamesWhoseTheObjectIs) {
    for (const Runner& runner : runners) {
        SCOPED_TRACE(runner.name);
        const OpenFolder here;
        writeOwnedFile(fileName, bytesOf(firstUpdate()), runner.uid());
        writeOwnedFile(objectPath, bytesOf(secondUpdate()), otherAccount);

        const ProgramRun result = runHere(here.program, runner.unprivileged);

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err,
                  std::string("Passing over /dev/shm/VXStatistics: it belongs to uid 4242, ") +
                      (runner.unprivileged ? "not to you or root.\n" : "not to you.\n"));
    }
}

// An account whose entry outgrows the buffer glibc suggests for it is still named, never dropped;
// one whose entry is past all reason (more than the 1 MiB the program grows its buffer to) is
// given by its number alone.
TEST_F(PlantedObject, TheLineNamesAnAccountWithALongEntry) {
    const struct {
        std::size_t commentLength;
        std::string whose;
    } rows[] = {
        {4000, "uid 4242 (vx-planter)"},
        {std::size_t{3} << 19, "uid 4242"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.commentLength);
        const OpenFolder here;
        writeOwnedFile(fileName, bytesOf(firstUpdate()), 0);
        writeOwnedFile(objectPath, bytesOf(secondUpdate()), otherAccount);
        const std::string entry = "vx-planter:x:4242:4242:" + std::string(row.commentLength, 'g') +
                                  ":/nonexistent:/usr/sbin/nologin\n";
        ASSERT_GT(entry.size(), static_cast<std::size_t>(sysconf(_SC_GETPW_R_SIZE_MAX)));
        const std::string accounts = (fs::current_path() / "passwd").string();
        writeFile(accounts, readFile("/etc/passwd") + entry);
        // The account exists only for the program, in a mount namespace of its own.
        ProgramLaunch launch;
        launch.commandLine = {"/usr/bin/unshare",
                              "-m",
                              "sh",
                              "-c",
                              "mount --bind \"$1\" /etc/passwd && exec \"$0\"",
                              here.program,
                              accounts};
        launch.directory = fs::current_path().string();

        const ProgramRun result = runProgram(launch);

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "Passing over /dev/shm/VXStatistics: it belongs to " + row.whose +
                                  ", not to you.\n");
    }
}

// The line is said once for the entry, also where the program asks for the name only once: when
// it then reads a file it may not write, and when a folder is in the file's way.
TEST_F(PlantedObject, TheLineIsSaidWhereTheNameIsAskedOnce) {
    const std::string passedOver =
        "Passing over /dev/shm/VXStatistics: it belongs to uid 4242, not to you or root.\n";
    const struct {
        const char* name;
        bool folderInTheWay;
        int exitCode;
        std::string err;
    } rows[] = {
        {"a file the user may only read", false, 0, passedOver},
        {"a folder in the file's way", true, 1,
         passedOver + "Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const OpenFolder here;
        if (row.folderInTheWay) {
            fs::create_directory(fileName);
        } else {
            writeOwnedFile(fileName, bytesOf(firstUpdate()), 0);
        }
        writeOwnedFile(objectPath, bytesOf(secondUpdate()), otherAccount);
        // The premise: the ordinary account may not write the file.
        ProgramLaunch writable;
        writable.commandLine = {"/usr/bin/test", "-w", fileName};
        writable.directory = fs::current_path().string();
        writable.unprivileged = true;
        ASSERT_EQ(runProgram(writable).exitCode, 1);

        const ProgramRun result = runHere(here.program, true);

        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(visible(result.err), visible(row.err));
    }
}

// An account without privilege mounts a FUSE file system of its own over its own entry under the
// name, with Debian's set-uid fusermount3, claiming root's owner, mode 0644 and one name. Under
// Debian's default /etc/fuse.conf no other account may even look at it; where the administrator
// allows user_allow_other, everyone sees root's record. Neither decides what is shown: the entry
// is passed over as a file system mounted on the name, whoever runs the program (the account that
// mounted it too: a mount is never the controller's object), at once also when
// its daemon has stopped answering (nothing is asked of it), and also where statx is refused (a
// container's system call filter), which leaves the device to tell the mount.
TEST_F(PlantedObject, AFileSystemMountedOnTheNameIsPassedOver) {
#ifndef ONE_FILE_FUSE_PATH
    GTEST_SKIP() << "libfuse3 was not found when the tests were built";
#else
    // The premise of the rows without statx: the filter refuses it.
    ProgramLaunch premise;
    premise.commandLine = {WITHOUT_STATX_PATH, "/usr/bin/stat", "/"};
    premise.directory = fs::current_path().string();
    const ProgramRun refused = runProgram(premise);
    ASSERT_NE(refused.exitCode, 0);
    ASSERT_NE(refused.err.find("Operation not permitted"), std::string::npos) << refused.err;
    const struct {
        const char* name;
        const char* allowOther; // under-fuse-mount's: no, yes or stalling
        bool withoutStatx;
        bool byTheUser; // the account that mounted it runs the program, instead of the runner
    } rows[] = {
        {"Debian's default fuse.conf", "no", false, false},
        {"fuse.conf with user_allow_other", "yes", false, false},
        {"user_allow_other, the daemon not answering", "stalling", false, false},
        {"user_allow_other, statx refused", "yes", true, false},
        {"the user's own mount", "no", false, true},
    };
    for (const Runner& runner : runners) {
        for (const auto& row : rows) {
            if (row.byTheUser && !runner.unprivileged) {
                continue; // one account, the mounting one, runs it
            }
            SCOPED_TRACE(std::string(row.name) + ", " + runner.name);
            const uid_t user = row.byTheUser ? otherAccount : runner.uid();
            const OpenFolder here;
            writeOwnedFile(fileName, bytesOf(firstUpdate()), user);
            writeOwnedFile("forged", bytesOf(secondUpdate()), otherAccount);
            ProgramLaunch launch;
            launch.commandLine = {"/usr/bin/unshare",
                                  "-m",
                                  UNDER_FUSE_MOUNT_PATH,
                                  ONE_FILE_FUSE_PATH,
                                  (fs::current_path() / "forged").string(),
                                  row.allowOther,
                                  std::to_string(user)};
            if (row.withoutStatx) {
                launch.commandLine.push_back(WITHOUT_STATX_PATH);
            }
            launch.commandLine.push_back(here.program);
            launch.directory = fs::current_path().string();

            const ProgramRun result = runProgram(launch);

            if (result.exitCode == 77) {
                GTEST_SKIP() << result.err;
            }
            // The premise (the script's 90): the mount refuses other accounts' looks, or shows
            // them root's file holding the forged record.
            ASSERT_NE(result.exitCode, 90) << result.err;
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, usingFile + caption + "\n" + firstUpdateReport + "\n");
            EXPECT_EQ(
                result.err,
                "Passing over /dev/shm/VXStatistics: another file system is mounted on it.\n");
            EXPECT_EQ(readFile(fileName), bytesOf(firstUpdate()));
            // A stalled daemon answers after 20 s: a run that asked it took that long.
            EXPECT_LT(result.seconds, 10);
        }
    }
#endif
}

// Where the user may not even search /dev/shm (a sandbox that keeps it to root), nothing under the
// controller's name can be looked at: whatever may lie there is passed over, and the user's own
// file is shown, as when there is no object at all.
TEST_F(PlantedObject, AnObjectTheUserMayNotLookAtIsPassedOver) {
    const OpenFolder here;
    writeOwnedFile(fileName, bytesOf(firstUpdate()), ordinaryAccount);
    const std::string account = std::to_string(ordinaryAccount);
    const std::string asTheAccount =
        "/usr/bin/setpriv --reuid=" + account + " --regid=" + account + " --clear-groups -- ";
    // In a mount namespace of its own: /dev/shm only root may search, holding root's object. The
    // premise (the script's 90): the account may not search it.
    ProgramLaunch launch;
    launch.commandLine = {"/usr/bin/unshare",
                          "-m",
                          "sh",
                          "-c",
                          "mount -t tmpfs -o mode=0700 tmpfs /dev/shm && head -c 120 /dev/zero > " +
                              std::string(objectPath) + " || exit 90; " + asTheAccount +
                              "test -x /dev/shm && exit 90; exec " + asTheAccount + "\"$0\"",
                          here.program};
    launch.directory = fs::current_path().string();

    const ProgramRun result = runProgram(launch);

    ASSERT_NE(result.exitCode, 90) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, usingFile + caption + "\n" + firstUpdateReport + "\n");
    EXPECT_EQ(result.err, "Passing over /dev/shm/VXStatistics: you may not look at it.\n");
    EXPECT_EQ(readFile(fileName), bytesOf(firstUpdate()));
}

// In a user namespace that maps no account, every owner but the namespace's own reads as the
// overflow uid, and so does the user's own uid: another account's object, and another account's
// short file that the user may write, would pass for the user's own. The overflow uid is nobody's:
// the object is passed over for the user's file, and the short file is never grown.
TEST_F(PlantedObject, InAUserNamespaceTheOverflowUidIsNobodysOwn) {
    const std::string inNamespace = "/usr/bin/unshare";
    // The premise: there the user's own uid reads as the overflow uid.
    ProgramLaunch premise;
    premise.commandLine = {inNamespace, "--user", "/bin/sh", "-c",
                           "[ \"$(id -u)\" = \"$(cat /proc/sys/kernel/overflowuid)\" ]"};
    premise.directory = fs::current_path().string();
    premise.unprivileged = true;
    if (runProgram(premise).exitCode != 0) {
        GTEST_SKIP() << "an ordinary account cannot make a user namespace here";
    }
    const std::string shortBytes = "hostname1\n";
    const std::string overflow =
        "Passing over /dev/shm/VXStatistics: it belongs to uid 65534 (nobody), which stands for "
        "every account the system cannot map.\n";
    const struct {
        const char* name;
        bool othersObject;
        std::string file; // the statistics file, the user's own unless it is short
        int exitCode;
        std::string out;
        std::string err;
    } rows[] = {
        {"another account's object", true, bytesOf(firstUpdate()), 0,
         usingFile + caption + "\n" + firstUpdateReport + "\n", overflow},
        {"another account's short file that anyone may write", false, shortBytes, 1,
         "Using memory log only.\n" + std::string(caption) + "\n" + warning + "\n",
         "Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const OpenFolder here;
        std::error_code ignored;
        fs::remove(objectPath, ignored);
        if (row.othersObject) {
            writeOwnedFile(fileName, row.file, ordinaryAccount);
            writeOwnedFile(objectPath, bytesOf(secondUpdate()), otherAccount);
        } else {
            writeOwnedFile(fileName, row.file, otherAccount,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read |
                               fs::perms::others_write);
        }
        ProgramLaunch launch;
        launch.commandLine = {inNamespace, "--user", here.program};
        launch.directory = fs::current_path().string();
        launch.unprivileged = true;

        const ProgramRun result = runProgram(launch);

        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(visible(result.err), visible(row.err));
        EXPECT_EQ(readFile(fileName), row.file);
    }
}

// An account that really runs as the overflow uid (nobody, on most systems) has no statistics file
// of its own: it gets the warning, and no file is left behind that it could never grow and
// every later run would refuse.
TEST_F(PlantedObject, TheOverflowUidLeavesNoFileBehind) {
    const OpenFolder here;
    const std::string overflowUid =
        std::to_string(std::stoul(readFile("/proc/sys/kernel/overflowuid")));
    const std::string asOverflow = "/usr/bin/setpriv --reuid=" + overflowUid +
                                   " --regid=" + overflowUid + " --clear-groups -- ";
    // The premise: that account may make a file in the folder.
    ProgramLaunch premise;
    premise.commandLine = {"/bin/sh", "-c", asOverflow + "touch premise && rm premise"};
    premise.directory = fs::current_path().string();
    ASSERT_EQ(runProgram(premise).exitCode, 0);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        ProgramLaunch launch;
        launch.commandLine = {"/bin/sh", "-c", asOverflow + "\"$0\"", here.program};
        launch.directory = fs::current_path().string();

        const ProgramRun result = runProgram(launch);

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out,
                  "Using memory log only.\n" + std::string(caption) + "\n" + warning + "\n");
        EXPECT_EQ(visible(result.err),
                  visible("Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED)));
        EXPECT_FALSE(fs::exists(fileName));
    }
}

// The view spans the record, not the object: the user's own object of 2 GiB shows under an
// address-space limit of about 1.5 GB.
TEST_F(PlantedObject, AnObjectOfAnySizeShowsItsRecord) {
    if (sanitized) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
    }
    constexpr rlim_t limit = 1500000 * rlim_t{1024};
    constexpr off_t objectSize = off_t{2} << 30;
    // The premise: under the limit the whole object cannot be mapped.
    const pid_t probe = fork();
    if (probe == 0) {
        const rlimit bounded{limit, limit};
        setrlimit(RLIMIT_AS, &bounded);
        void* whole = mmap(nullptr, objectSize, PROT_READ, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        endChild(whole == MAP_FAILED ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(probe, &status, 0), probe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "2 GiB fit under the limit";

    for (const Runner& runner : runners) {
        SCOPED_TRACE(runner.name);
        const OpenFolder here;
        writeOwnedFile(objectPath, bytesOf(secondUpdate()), runner.uid());
        fs::resize_file(objectPath, objectSize);
        ProgramLaunch launch;
        launch.commandLine = {"/bin/sh", "-c", "ulimit -v 1500000 && exec \"$0\"", here.program};
        launch.directory = fs::current_path().string();
        launch.unprivileged = runner.unprivileged;

        const ProgramRun result = runProgram(launch);

        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, usingFile + caption + "\n" + secondUpdateReport + "\n");
        EXPECT_FALSE(fs::exists(fileName));
    }
}

// The name changes as fast as a process can change it, among another account's record, a link to
// root's genuine object and the genuine object of the user's own or root's itself, while the
// program runs again and again. No run shows the forged record, also where the name changed
// between the look at the genuine object and its open (an open of the name instead of the entry
// looked at would show it), and none is refused: each shows the genuine record or, having passed
// over what it found, the user's own file.
TEST_F(PlantedObject, ASwapRaceNeverShowsTheForgedRecord) {
    const OpenFolder here;
    const std::string genuine = bytesOf(workedExample());
    writeOwnedFile("/dev/shm/vx-elsewhere", genuine, 0);
    const std::string forged = bytesOf(secondUpdate());
    const std::string staged = "/dev/shm/vx-staged";
    const auto stage = [&staged](const std::string& bytes, uid_t owner, mode_t mode) {
        const int object = open(staged.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (object != -1) {
            (void)!write(object, bytes.data(), bytes.size());
            (void)!fchown(object, owner, owner);
            fchmod(object, mode);
            close(object);
            rename(staged.c_str(), objectPath);
        }
    };
    const int runs = underQemu() ? 20 : 100;
    int forgedShown = 0;
    for (const Runner& runner : runners) {
        writeOwnedFile(fileName, bytesOf(firstUpdate()), runner.uid());
        const pid_t swapper = fork();
        if (swapper == 0) {
            for (unsigned round = 0;; ++round) {
                stage(forged, otherAccount, round % 2 == 0 ? 0644 : 0);
                stage(genuine, runner.uid(), 0644);
                if (symlink("/dev/shm/vx-elsewhere", staged.c_str()) == 0) {
                    rename(staged.c_str(), objectPath);
                }
            }
        }
        ASSERT_GT(swapper, 0);
        for (int run = 0; run < runs; ++run) {
            const ProgramRun result = runHere(here.program, runner.unprivileged);
            forgedShown += result.out.find(secondUpdateReport) != std::string::npos;
            const bool shown =
                result.exitCode == 0 &&
                (result.out == usingFile + caption + "\n" + firstUpdateReport + "\n" ||
                 result.out == usingFile + caption + "\n" + workedExampleReport + "\n");
            EXPECT_TRUE(shown) << runner.name << ": " << result.out << result.err;
        }
        kill(swapper, SIGKILL);
        int status = 0;
        waitpid(swapper, &status, 0);
    }
    std::error_code ignored;
    fs::remove(staged, ignored);
    EXPECT_EQ(forgedShown, 0);
}

// A short file of another account's is never grown, though the folder is shared and the file
// may be written by anyone: only the account that owns a file grows it (root may write any file,
// where Windows gives no account a right over another's). It gives the warning, with the file's
// bytes and time as they were.
TEST(PlantedFileEntry, AnotherAccountsShortFileIsNeverGrown) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to plant a file as another account";
    }
    const std::string shortBytes = "hostname1\n";
    for (const Runner& runner : runners) {
        SCOPED_TRACE(runner.name);
        const OpenFolder here;
        writeOwnedFile(fileName, shortBytes, otherAccount,
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read |
                           fs::perms::others_write);
        // The premise: the account may write the file, which is nothing but itself.
        ProgramLaunch writable;
        writable.commandLine = {"/usr/bin/test", "-w", fileName};
        writable.directory = fs::current_path().string();
        writable.unprivileged = runner.unprivileged;
        ASSERT_EQ(runProgram(writable).exitCode, 0);
        ASSERT_EQ(namesOf(fileName), 1u);
        const auto timeBefore = fs::last_write_time(fileName);

        const ProgramRun result = runHere(here.program, runner.unprivileged);

        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(readFile(fileName), shortBytes);
        EXPECT_EQ(fs::last_write_time(fileName), timeBefore);
        EXPECT_EQ(shownText(result), visible(warning));
        EXPECT_EQ(visible(result.err),
                  visible("Cannot open statistics file: " + systemText(ERROR_ACCESS_DENIED)));
    }
}

// In a folder that another account may write, that account's link leads nowhere the program
// writes: nothing is created, grown or opened for writing through it. The user's own link is
// read, and shows the record it leads to.
TEST(PlantedFileEntry, ALinkIsFollowedForReadingOnly) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to plant links as another account";
    }
    enum class Target { Missing, ShortFile, Fifo, WholeRecord };
    const struct {
        const char* name;
        Target target;
        bool usersOwnLink;
        int exitCode;
    } rows[] = {
        {"another account's link to a missing file", Target::Missing, false, 1},
        {"another account's link to the user's short file", Target::ShortFile, false, 1},
        {"another account's link to a FIFO", Target::Fifo, false, 1},
        {"the user's own link to a whole record", Target::WholeRecord, true, 0},
    };
    for (const Runner& runner : runners) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + runner.name);
            const OpenFolder here;
            fs::create_directory("elsewhere");
            fs::permissions("elsewhere", fs::perms::all);
            const std::string target = (fs::current_path() / "elsewhere/target").string();
            const std::string shortBytes = "hostname1\n";
            pid_t reader = -1;
            switch (row.target) {
            case Target::Missing:
                break;
            case Target::ShortFile:
                writeOwnedFile(target, shortBytes, runner.uid());
                break;
            case Target::WholeRecord:
                writeOwnedFile(target, bytesOf(firstUpdate()), runner.uid());
                break;
            case Target::Fifo:
                ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
                // A reader waits for a writer: one that opened the FIFO would let it go on.
                reader = fork();
                if (reader == 0) {
                    const int end = open(target.c_str(), O_RDONLY);
                    endChild(end == -1 ? 2 : 0);
                }
                ASSERT_GT(reader, 0);
                break;
            }
            fs::create_symlink(target, fileName);
            const uid_t linkOwner = row.usersOwnLink ? runner.uid() : otherAccount;
            ASSERT_EQ(lchown(fileName, linkOwner, linkOwner), 0);
            const auto timeBefore =
                row.target == Target::ShortFile || row.target == Target::WholeRecord
                    ? fs::last_write_time(target)
                    : fs::file_time_type{};

            const ProgramRun result = runHere(here.program, runner.unprivileged);

            EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
            EXPECT_TRUE(fs::is_symlink(fileName));
            switch (row.target) {
            case Target::Missing:
                EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
                break;
            case Target::ShortFile:
                EXPECT_EQ(readFile(target), shortBytes);
                EXPECT_EQ(fs::last_write_time(target), timeBefore);
                break;
            case Target::WholeRecord:
                EXPECT_EQ(result.out, usingFile + caption + "\n" + firstUpdateReport + "\n");
                EXPECT_EQ(readFile(target), bytesOf(firstUpdate()));
                EXPECT_EQ(fs::last_write_time(target), timeBefore);
                break;
            case Target::Fifo: {
                int status = 0;
                EXPECT_EQ(waitpid(reader, &status, WNOHANG), 0) << "the FIFO's reader was let go";
                const int writer = open(target.c_str(), O_WRONLY | O_NONBLOCK);
                waitpid(reader, &status, 0);
                if (writer != -1) {
                    close(writer);
                }
                break;
            }
            }
            if (row.exitCode != 0) {
                EXPECT_EQ(visible(result.err), visible("Cannot open statistics file: " +
                                                       systemText(ERROR_ACCESS_DENIED)));
            }
        }
    }
}

#endif

} // namespace
