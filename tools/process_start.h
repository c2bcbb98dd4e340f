// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// How the test tools start a Windows program: CreateProcessA, tried again when wine failed the
// start itself.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>

// Wine has, rarely and under load, failed a start with ERROR_INTERNAL_ERROR: the new process
// ended silently before its start was complete, before any of the program's own code ran. Such a
// start is tried twice more; a program that cannot start fails every try, with the last error.
// CreateProcessA may write into the command line it is given.
// cppcheck-suppress constParameterReference
inline BOOL startProcess(std::string& commandLine, BOOL inheritHandles, const char* directory,
                         STARTUPINFOA& startup, PROCESS_INFORMATION& process) {
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles, 0,
                           nullptr, directory, &startup, &process)) {
            return TRUE;
        }
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) {
            return FALSE;
        }
        Sleep(100);
    }
}
#endif
