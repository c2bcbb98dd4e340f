// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

#include "entries.h"

#include "seam_hooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace standin {

EntryLook::EntryLook(std::string name, bool follow)
    : path(std::move(name)), followLink(follow), descriptor(-1) {
    // O_PATH opens neither the file nor the link: it only names the entry.
    const int lookDescriptor =
        ::open(path.c_str(), O_PATH | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (lookDescriptor == -1) {
        return;
    }
    if (seam::fstat(lookDescriptor, &entryStatus) != 0) {
        const int error = errno;
        ::close(lookDescriptor);
        errno = error;
        return;
    }
    descriptor = lookDescriptor;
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
    if (descriptor == -1) {
        errno = ENOENT;
        return -1;
    }
    // Opening the look's own descriptor through /proc reaches the same inode, with the access
    // checked as for any open.
    const std::string own = "/proc/self/fd/" + std::to_string(descriptor);
    int opened = ::open(own.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (opened != -1 || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) {
        return opened;
    }
    // Without /proc (a bare chroot) the name is opened again, and kept only when it still leads
    // to the entry looked at. Nothing is cut before that is known.
    opened = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                                      (followLink ? 0 : O_NOFOLLOW));
    if (opened == -1) {
        return -1;
    }
    struct stat now {};
    if (seam::fstat(opened, &now) != 0 || now.st_dev != entryStatus.st_dev ||
        now.st_ino != entryStatus.st_ino) {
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

} // namespace standin
