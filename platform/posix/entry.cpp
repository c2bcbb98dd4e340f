// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The process entry off Windows: calls WinMain as the Windows runtime does.
#include "win32.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

// A standard descriptor the program was started without is filled before anything opens a file:
// otherwise the stand-in's first descriptor would take its number, and the program's console
// output would land in the statistics file or the controller's object. As glibc does for
// set-user-ID programs, the filler fails every use the stream is meant for: standard input is
// /dev/full opened for writing, the output streams /dev/null opened for reading. F_GETFD fails only
// for a descriptor that is not open (EBADF).
bool fillIfClosed(int descriptor, const char* device, int access) {
    if (::fcntl(descriptor, F_GETFD) != -1) {
        return true;
    }
    return ::open(device, access | O_NOCTTY) == descriptor;
}

} // namespace

int main() {
    if (!fillIfClosed(STDIN_FILENO, "/dev/full", O_WRONLY) ||
        !fillIfClosed(STDOUT_FILENO, "/dev/null", O_RDONLY) ||
        !fillIfClosed(STDERR_FILENO, "/dev/null", O_RDONLY)) {
        return 1; // nowhere safe to put them, and no one to tell
    }
    // Windows has no SIGPIPE and no SIGXFSZ: a write to a pipe whose reader has gone, or growing
    // a file past the size limit, fails with its error, and the program still ends with its own
    // exit code.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // The command line is not read; WinMain gets an empty one.
    static char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
}
