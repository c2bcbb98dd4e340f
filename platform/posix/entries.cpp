// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

#include "entries.h"

#include "seam_hooks.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace standin {
namespace {

bool sameEntry(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The folder a name lies in.
std::string folderOf(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? "/" : std::string(name.substr(0, slash));
}

// Whether no account but the user and root can put another entry under a name in that folder: a
// folder of theirs that no one else may write, or a sticky one (as /dev/shm and /tmp are) where
// the entry under the name is theirs.
bool onlyTheUserOrRootMayReplace(const std::string& folder, uid_t entryOwner) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !ownedByTheUserOrRoot(status.st_uid)) {
        return false;
    }
    return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 ||
           ((status.st_mode & S_ISVTX) != 0 && ownedByTheUserOrRoot(entryOwner));
}

// The open flags for the caller's: nothing is waited on, and nothing cut, before the descriptor
// is known to be the entry looked at.
int withoutWaitingOrCutting(int flags) {
    return (flags & ~(O_TRUNC | O_NONBLOCK)) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
}

// The descriptor of what was opened, kept only when it is the entry looked at and a regular
// file; then given the caller's O_NONBLOCK and cut when asked.
int settle(int opened, int flags, const struct stat& looked) {
    struct stat now {};
    if (seam::fstat(opened, &now) != 0 || !S_ISREG(now.st_mode) || !sameEntry(now, looked)) {
        ::close(opened);
        errno = ENOENT;
        return -1;
    }
    const int statusFlags = seam::fcntl(opened, F_GETFL);
    if (statusFlags == -1 ||
        seam::fcntl(opened, F_SETFL, (statusFlags & ~O_NONBLOCK) | (flags & O_NONBLOCK)) != 0 ||
        ((flags & O_TRUNC) != 0 && seam::ftruncate(opened, 0) != 0)) {
        const int error = errno;
        ::close(opened);
        errno = error;
        return -1;
    }
    return opened;
}

// The overflow uid as /proc gives it (a decimal number and a line feed), or the kernel's default
// where /proc cannot say. Read with plain calls: a file stream would have the C++ library's file
// and stream functions bound at every start, for one number.
uid_t kernelOverflowUid() {
    constexpr uid_t kernelDefault = 65534;
    const int descriptor = ::open("/proc/sys/kernel/overflowuid", O_RDONLY | O_CLOEXEC);
    if (descriptor == -1) {
        return kernelDefault;
    }
    char text[16];
    const ssize_t got = ::read(descriptor, text, sizeof text);
    ::close(descriptor);
    unsigned long value = 0;
    ssize_t digits = 0;
    for (; digits < got && digits < 10 && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        value = value * 10 + static_cast<unsigned long>(text[digits] - '0');
    }
    const bool number = digits > 0 && (digits == got || text[digits] == '\n');
    return number ? static_cast<uid_t>(value) : kernelDefault;
}

} // namespace

EntryLook::EntryLook(std::string name, bool follow, bool stopAtMount)
    : path(std::move(name)), followLink(follow), descriptor(-1) {
    // O_PATH opens neither the file nor the link: it only names the entry.
    const int lookDescriptor =
        ::open(path.c_str(), O_PATH | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (lookDescriptor == -1) {
        return;
    }
    descriptor = lookDescriptor;
    // Asked for nothing, and told not to bring cached attributes up to date, statx answers the
    // device and whether the entry is a mount's root without a word to the file system mounted
    // there, also one that refuses to be looked at (FUSE without allow_other) or has stopped
    // answering (a FUSE daemon that waits forever: every other call would wait with it). A caller
    // that passes such an entry over has nothing more asked of it.
    struct statx mount {};
    const bool told = ::statx(descriptor, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, &mount) == 0;
    if (told && (mount.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        mountRoot = (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        if (mountRoot && stopAtMount) {
            errno = EACCES;
            return;
        }
        seen = seam::fstat(descriptor, &entryStatus) == 0;
        return;
    }
    // A kernel that cannot say (before Linux 5.8), or a statx refused (a container's system call
    // filter), leaves the device to tell a mount on the name: another than its folder's. (What a
    // link leads to may lie anywhere.)
    seen = seam::fstat(descriptor, &entryStatus) == 0;
    struct stat folder {};
    mountRoot = seen && !followLink && ::stat(folderOf(path).c_str(), &folder) == 0 &&
                entryStatus.st_dev != folder.st_dev;
}

EntryLook::~EntryLook() {
    if (descriptor != -1) {
        ::close(descriptor);
    }
}

int EntryLook::release() {
    return std::exchange(descriptor, -1);
}

int EntryLook::open(int flags) const {
    if (!seen) {
        errno = ENOENT;
        return -1;
    }
    // The look's own descriptor, opened again through procfs, is the same inode, with the access
    // checked as for any open. It is taken only from a procfs that shows it as the entry looked
    // at (stat opens nothing): whatever else lies at /proc is no way to it.
    const int ownDescriptors = ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string own = std::to_string(descriptor);
    struct statfs system {};
    struct stat shown {};
    if (ownDescriptors == -1 || ::fstatfs(ownDescriptors, &system) != 0 ||
        system.f_type != PROC_SUPER_MAGIC ||
        ::fstatat(ownDescriptors, own.c_str(), &shown, 0) != 0 || !sameEntry(shown, entryStatus)) {
        if (ownDescriptors != -1) {
            ::close(ownDescriptors);
        }
        return reopenByName(flags);
    }
    const int opened = ::openat(ownDescriptors, own.c_str(), withoutWaitingOrCutting(flags));
    const int error = errno;
    ::close(ownDescriptors);
    if (opened == -1) {
        errno = error;
        return -1;
    }
    return settle(opened, flags, entryStatus);
}

// Without /proc (a bare chroot) the name is opened again. No flag keeps that open from opening a
// FIFO that took the name meanwhile, and opening one lets its waiting peer go, so it is done only
// where no one but the user and root can change what the name leads to; it is kept only when it
// is the entry looked at.
int EntryLook::reopenByName(int flags) const {
    struct stat name {};
    if (::lstat(path.c_str(), &name) != 0) {
        return -1;
    }
    bool steady = onlyTheUserOrRootMayReplace(folderOf(path), name.st_uid);
    if (steady && followLink && S_ISLNK(name.st_mode)) {
        char target[PATH_MAX];
        steady = ::realpath(path.c_str(), target) != nullptr &&
                 onlyTheUserOrRootMayReplace(folderOf(target), entryStatus.st_uid);
    }
    if (!steady) {
        errno = EACCES;
        return -1;
    }
    const int opened =
        ::open(path.c_str(), withoutWaitingOrCutting(flags) | (followLink ? 0 : O_NOFOLLOW));
    return opened == -1 ? -1 : settle(opened, flags, entryStatus);
}

bool isOverflowUid(uid_t owner) {
    static const uid_t overflowUid = kernelOverflowUid();
    return owner == overflowUid;
}

bool ownedByTheUserOrRoot(uid_t owner) {
    return !isOverflowUid(owner) && (owner == ::geteuid() || owner == 0);
}

} // namespace standin
