// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Runs a built program as a separate process in a given directory and collects what the user
// sees: exit code, console streams and, on Windows, the message box, which it reads and closes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
    int exitCode = -1;
    std::string out;       // natively this includes the stand-in's message box
    std::string err;       // without wine's trace lines
    long long seconds = 0; // POSIX only: how long the run took, in whole seconds
    // Windows only: the box that appeared, read through its window, and its style from wine's
    // relay trace of MessageBoxA.
    bool boxShown = false;
    std::string caption;
    std::string text;
    std::wstring unicodeText;    // the same text read as Unicode, as the box shows it
    bool okButtonThemed = false; // the OK button is drawn by the visual styles of Common Controls 6
    unsigned style = 0;
};

// Where a standard stream goes; a pipe without reader is POSIX only.
enum class StreamTarget { File, Closed, PipeWithoutReader };

struct ProgramLaunch {
    std::vector<std::string> commandLine; // program path first
    std::string directory;                // working directory
    std::string argv0;                    // POSIX only: a different argv[0], when not empty
    std::string path;                     // POSIX only: PATH for the program, when not empty
    bool unprivileged = false;            // POSIX only: run as ordinaryAccount (argv0 unused)
    StreamTarget out = StreamTarget::File;
    StreamTarget err = StreamTarget::File;
    bool oneFileForBoth = false; // both streams into one file, read back as `out`
    // Variables set for the program, such as the locale under wine.
    std::vector<std::pair<std::string, std::string>> environment;
    // Windows only: runs while the box is open, before it is closed.
    std::function<void()> whileBoxShown;
};

// The account, and its group, that an unprivileged run runs as: an ordinary one, without a name.
// Not nobody (65534): that is the overflow uid, which stands for every account the system cannot
// map, and the program takes nothing of it for the user's own.
constexpr unsigned ordinaryAccount = 4343;

ProgramRun runProgram(const ProgramLaunch& launch);

// The scratch folder for a test's own files, outside the program's working directory.
std::string scratchDirectory();
