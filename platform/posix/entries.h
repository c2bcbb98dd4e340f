// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// A look at a name's entry before anything is opened through it, and the opening of that very
// entry afterwards. Another account may put anything under a name in a shared folder (/dev/shm, a
// folder several accounts write): what is opened, and how, is decided from the entry the look
// found, and nothing else can take its place between the look and the open.
#pragma once

#include <sys/stat.h>

#include <string>

namespace standin {

class EntryLook {
  public:
    // Looks at the entry of that name itself, or with `follow` at what a symbolic link there leads
    // to. Opens nothing: no FIFO's peer, device or terminal notices the look. With `stopAtMount`,
    // an entry known to be a mount's root is not looked at further.
    EntryLook(std::string name, bool follow, bool stopAtMount);
    ~EntryLook();
    EntryLook(const EntryLook&) = delete;
    EntryLook& operator=(const EntryLook&) = delete;

    // False with errno set when there was no entry to look at (ENOENT) or it could not be seen
    // (EACCES from a file system that answers only the account that mounted it, say); EACCES
    // too for a mount's root not looked at (its file system may never answer).
    bool found() const { return seen; }
    const struct stat& status() const { return entryStatus; }

    // Whether another file system is mounted on the entry: the entry is the root of a mount (or,
    // where the kernel cannot say, lies on another device than its folder). Known also of an
    // entry that could not be seen.
    bool mountedOn() const { return mountRoot; }

    // Opens the entry looked at, a regular file, with these open flags (never O_CREAT) and returns
    // the descriptor, close-on-exec; -1 with errno set, ENOENT when what the open reached is not
    // that entry. Only the entry looked at is ever cut, and nothing else is waited on. Without
    // /proc the name is opened again only where no other account can put something else under
    // it meanwhile (EACCES elsewhere): opening a FIFO lets its waiting peer go, even with
    // O_NONBLOCK, so no check after the open can undo one.
    int open(int flags) const;

    // Hands over the look's own descriptor (O_PATH: it can be asked about, never read or written).
    int release();

  private:
    int reopenByName(int flags) const;

    std::string path;
    bool followLink;
    int descriptor; // -1, or the look's O_PATH descriptor
    bool seen = false;
    bool mountRoot = false;
    struct stat entryStatus {};
};

// Whether an entry of this owner is the user's own (the effective uid) or root's. The overflow
// uid, which the kernel shows for every account it cannot map into the user's view (another
// user namespace's, an unmapped file system's owner), is nobody's: not even the user's, whose
// own uid reads as it in a user namespace that maps no account.
bool ownedByTheUserOrRoot(uid_t owner);
bool isOverflowUid(uid_t owner);

} // namespace standin
