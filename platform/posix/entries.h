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
    // to. Opens nothing: no FIFO's peer, device or terminal notices the look.
    EntryLook(std::string name, bool follow);
    ~EntryLook();
    EntryLook(const EntryLook&) = delete;
    EntryLook& operator=(const EntryLook&) = delete;

    // False with errno set when there was no entry to look at (ENOENT) or it could not be seen.
    bool found() const { return descriptor != -1; }
    const struct stat& status() const { return entryStatus; }

    // Opens the entry looked at with these open flags (never O_CREAT) and returns the descriptor,
    // close-on-exec; -1 with errno set, ENOENT when the name no longer leads to that entry.
    int open(int flags) const;

    // Hands over the look's own descriptor (O_PATH: it can be asked about, never read or written).
    int release();

  private:
    std::string path;
    bool followLink;
    int descriptor; // -1, or the look's O_PATH descriptor
    struct stat entryStatus {};
};

} // namespace standin
