// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's look at a name's entry: what it opens is the entry it looked at or nothing, with
// /proc and in a file system view without it (a bare chroot), whatever takes the name meanwhile.
#include "posix/entries.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

std::string contentOf(int descriptor) {
    char bytes[64] = {};
    const ssize_t length = pread(descriptor, bytes, sizeof bytes, 0);
    return length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : "";
}

// Runs the check in a child whose view of the file systems has no /proc, when asked; the child's
// exit code is the number of failed expectations, or 100 when /proc could not be hidden.
int withProc(bool procMounted, const std::function<int()>& check) {
    if (procMounted) {
        return check();
    }
    const pid_t child = fork();
    if (child == 0) {
        const bool hidden = unshare(CLONE_NEWNS) == 0 &&
                            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                            mount("tmpfs", "/proc", "tmpfs", 0, nullptr) == 0 &&
                            access("/proc/self/fd", F_OK) != 0;
        endChild(hidden ? check() : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

class EntryLookTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (!GetParam() && geteuid() != 0) {
            GTEST_SKIP() << "needs root, to hide /proc in a mount namespace of its own";
        }
    }
    ScopedWorkDirectory folder;
};

// A name replaced between the look and the open never leads to the newcomer: with /proc the open
// reaches the file looked at, without it the name no longer leads there and nothing is opened.
// Nothing is cut before that is known.
TEST_P(EntryLookTest, OpensTheEntryItLookedAtOrNothing) {
    const bool procMounted = GetParam();
    const int failures = withProc(procMounted, [procMounted] {
        int failed = 0;
        writeFile("name", "looked at");
        writeFile("newcomer", "newcomer");
        const standin::EntryLook look("name", false, false);
        failed += !look.found() || !S_ISREG(look.status().st_mode);
        fs::rename("newcomer", "name");
        const int opened = look.open(O_RDWR | O_TRUNC);
        if (procMounted) {
            failed += opened == -1;
            failed += opened != -1 && !contentOf(opened).empty(); // the file looked at, cut
        } else {
            failed += opened != -1 || errno != ENOENT;
        }
        failed += readFile("name") != "newcomer";
        if (opened != -1) {
            close(opened);
        }
        // A name removed meanwhile: with /proc the entry looked at is still reached, without it
        // there is nothing to open.
        writeFile("removed", "looked at");
        const standin::EntryLook gone("removed", false, false);
        fs::remove("removed");
        const int stale = gone.open(O_RDONLY);
        if (procMounted) {
            failed += stale == -1 || contentOf(stale) != "looked at";
        } else {
            failed += stale != -1 || errno != ENOENT;
        }
        if (stale != -1) {
            close(stale);
        }
        // Left alone, the name still leads to the entry: it is opened, and cut when asked.
        const standin::EntryLook again("name", false, false);
        const int reopened = again.open(O_RDWR | O_TRUNC);
        failed += reopened == -1 || !contentOf(reopened).empty();
        if (reopened != -1) {
            close(reopened);
        }
        return failed;
    });
    EXPECT_EQ(failures, 0);
}

// A link is seen as itself, or followed when asked; a missing name is no entry, and nothing of a
// FIFO's is opened by the look.
TEST_P(EntryLookTest, SeesALinkAsItselfUnlessToldToFollowIt) {
    const int failures = withProc(GetParam(), [] {
        int failed = 0;
        writeFile("target", "target");
        fs::create_symlink("target", "link");
        const standin::EntryLook link("link", false, false);
        failed += !link.found() || !S_ISLNK(link.status().st_mode);
        const standin::EntryLook followed("link", true, false);
        failed += !followed.found() || !S_ISREG(followed.status().st_mode);
        const int opened = followed.open(O_RDONLY);
        failed += opened == -1 || contentOf(opened) != "target";
        if (opened != -1) {
            close(opened);
        }
        const standin::EntryLook missing("missing", false, false);
        failed += missing.found() || errno != ENOENT;
        failed += missing.open(O_RDONLY) != -1;
        failed += mkfifo("fifo", 0600) != 0;
        const standin::EntryLook fifo("fifo", false, false);
        failed += !fifo.found() || !S_ISFIFO(fifo.status().st_mode);
        return failed;
    });
    EXPECT_EQ(failures, 0);
}

// A FIFO's writer waits in its open until a reader comes; one who opened the FIFO would let it go.
struct WaitingWriter {
    explicit WaitingWriter(const std::string& fifo) {
        if (mkfifo(fifo.c_str(), 0666) != 0) {
            return;
        }
        writer = fork();
        if (writer == 0) {
            endChild(open(fifo.c_str(), O_WRONLY) == -1 ? 2 : 0);
        }
        usleep(20000); // into its open
    }
    ~WaitingWriter() {
        if (writer > 0) {
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
    }
    // Still in its open after a tenth of a second, time enough to end once let go.
    bool stillWaiting() const {
        for (int wait = 0; wait < 10; ++wait) {
            if (writer <= 0 || waitpid(writer, nullptr, WNOHANG) != 0) {
                return false;
            }
            usleep(10000);
        }
        return true;
    }
    pid_t writer = -1;
};

// Another account swaps a FIFO over the name between the look and the open, in a folder any
// account may write. Nothing of the FIFO is opened: with /proc the open reaches the file looked at;
// without it, opening the name again could open the FIFO whatever the flags (even with O_NONBLOCK a
// FIFO's reader lets its writer go), so in such a folder the name is not opened at all.
TEST_P(EntryLookTest, AFifoSwappedInIsNeverOpened) {
    const bool procMounted = GetParam();
    const int failures = withProc(procMounted, [procMounted] {
        int failed = 0;
        fs::permissions(".", fs::perms::all);
        writeFile("name", "looked at");
        const standin::EntryLook look("name", false, false);
        const WaitingWriter fifo("fifo");
        failed += !look.found() || !fifo.stillWaiting(); // the premise
        fs::rename("fifo", "name");
        const int opened = look.open(O_RDONLY);
        failed += !fifo.stillWaiting();
        if (procMounted) {
            failed += opened == -1 || contentOf(opened) != "looked at";
        } else {
            failed += opened != -1;
        }
        if (opened != -1) {
            close(opened);
        }
        return failed;
    });
    EXPECT_EQ(failures, 0);
}

// Without /proc the name is opened again, and what it leads to, its status flags and the cut are
// seen to afterwards: when one of those calls fails, the open fails, and neither a descriptor nor
// a cut is left behind. The seam fails them, as nothing real does on a descriptor just opened.
TEST(EntryLookWithoutProc, AnOpenLeftUnfinishedLeavesNothingBehind) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to hide /proc in a mount namespace of its own";
    }
    const struct {
        const char* name;
        seam::SystemCall call;
        unsigned nth;
        int error; // the open's errno: a name that cannot be told to lead to the entry leads
                   // nowhere
    } rows[] = {
        {"asking what the name leads to", seam::SystemCall::Fstat, 1, ENOENT},
        {"reading the status flags", seam::SystemCall::Fcntl, 1, EIO},
        {"setting the status flags", seam::SystemCall::Fcntl, 2, EIO},
        {"cutting the file", seam::SystemCall::Ftruncate, 1, EIO},
    };
    const ScopedWorkDirectory folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int failures = withProc(false, [&row] {
            const auto openDescriptors = [] {
                int count = 0;
                for (int descriptor = 0; descriptor < 1024; ++descriptor) {
                    count += fcntl(descriptor, F_GETFD) != -1;
                }
                return count;
            };
            int failed = 0;
            writeFile("name", "looked at");
            const standin::EntryLook look("name", false, false);
            failed += !look.found();
            const int before = openDescriptors();
            seam::failSystemCall(row.call, EIO, row.nth);
            const int opened = look.open(O_RDWR | O_TRUNC);
            failed += opened != -1 || errno != row.error;
            failed += openDescriptors() != before;
            failed += readFile("name") != "looked at";
            return failed;
        });
        EXPECT_EQ(failures, 0);
    }
}

// Without /proc, a name in a folder that another account owns (and so may change what the name
// leads to) is not opened again, also when that folder is closed to everyone else: the open is
// refused with "access denied" and nothing is opened or cut. A folder of the user's own that
// others may write is refused likewise, unless it is sticky and the entry is the user's.
TEST(EntryLookWithoutProc, ANameWhoseFolderAnotherAccountMayChangeIsNotOpenedAgain) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to hide /proc and to give a folder to another account";
    }
    const ScopedWorkDirectory folder;
    const struct {
        const char* name;
        uid_t owner;
        fs::perms mode;
        bool opened;
    } rows[] = {
        {"another account's folder", 4242,
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
             fs::perms::others_read | fs::perms::others_exec,
         false},
        {"root's folder that others may write", 0, fs::perms::all, false},
        {"root's sticky folder that others may write", 0, fs::perms::all | fs::perms::sticky_bit,
         true},
        {"root's folder that only root may write", 0, fs::perms::owner_all | fs::perms::others_exec,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::create_directory("theirs");
        writeFile("theirs/name", "looked at");
        ASSERT_EQ(chown("theirs", row.owner, row.owner), 0);
        fs::permissions("theirs", row.mode);
        const int failures = withProc(false, [&row] {
            const standin::EntryLook look("theirs/name", false, false);
            int failed = !look.found();
            const int opened = look.open(O_RDWR | O_TRUNC);
            failed += row.opened ? opened == -1 : opened != -1 || errno != EACCES;
            if (opened != -1) {
                close(opened);
            }
            failed += readFile("theirs/name") != (row.opened ? "" : "looked at");
            return failed;
        });
        EXPECT_EQ(failures, 0);
        fs::remove_all("theirs");
    }
}

INSTANTIATE_TEST_SUITE_P(ProcMountedOrNot, EntryLookTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             return row.param ? std::string("WithProc")
                                              : std::string("WithoutProc");
                         });

} // namespace

namespace {

// Something other than procfs at /proc (a folder mounted there in a mount namespace) may show any
// entry as the look's own descriptor: nothing it shows is opened, cut or let go, and what is opened
// is the entry looked at, found again by its name in a folder only root may write.
TEST(EntryLookFakeProc, WhatLiesAtProcIsNoWayToAnotherEntry) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount a folder over /proc in a mount namespace of its own";
    }
    for (const bool decoyIsFifo : {false, true}) {
        SCOPED_TRACE(decoyIsFifo ? "a FIFO with a waiting writer" : "another file");
        const ScopedWorkDirectory folder;
        const std::string decoy = (fs::current_path() / "decoy").string();
        const pid_t child = fork();
        if (child == 0) {
            int failed = 0;
            const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                                 mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                 mount("tmpfs", "/proc", "tmpfs", 0, nullptr) == 0;
            if (!mounted) {
                endChild(100);
            }
            // Every descriptor number the look may take leads to the decoy.
            fs::create_directories("/proc/self/fd");
            for (int number = 0; number < 64; ++number) {
                fs::create_symlink(decoy, "/proc/self/fd/" + std::to_string(number));
            }
            writeFile("name", "looked at");
            const standin::EntryLook look("name", false, false);
            if (decoyIsFifo) {
                const WaitingWriter fifo(decoy);
                failed += !fifo.stillWaiting(); // the premise
                const int opened = look.open(O_RDONLY);
                failed += !fifo.stillWaiting();
                failed += opened == -1 || contentOf(opened) != "looked at";
                if (opened != -1) {
                    close(opened);
                }
            } else {
                writeFile(decoy, "decoy");
                const int opened = look.open(O_RDWR | O_TRUNC);
                failed += readFile(decoy) != "decoy";
                failed += opened == -1 || readFile("name") != "";
                if (opened != -1) {
                    close(opened);
                }
            }
            endChild(failed);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 100) << "no folder could be mounted over /proc";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A file bind-mounted on the name is a mount's root. A look that stops at mounts asks nothing of
// it (its file system may never answer) and says it could not be seen, with EACCES; any other
// look sees the file. Both know it is a mount.
TEST(EntryLookAtAMount, StopsOnlyWhenAsked) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount in a namespace of its own";
    }
    const ScopedWorkDirectory folder;
    writeFile("mounted", "mounted");
    writeFile("name", "under the mount");
    const pid_t child = fork();
    if (child == 0) {
        // The premise (100): the file is mounted on the name, in a namespace of the child's own.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("mounted", "name", nullptr, MS_BIND, nullptr) != 0 ||
            readFile("name") != "mounted") {
            endChild(100);
        }
        int failed = 0;
        errno = 0;
        const standin::EntryLook stopped("name", false, true);
        failed += stopped.found() || errno != EACCES || !stopped.mountedOn();
        const standin::EntryLook looked("name", false, false);
        failed += !looked.found() || !looked.mountedOn() || looked.status().st_size != 7;
        endChild(failed);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "the file could not be mounted on the name";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
