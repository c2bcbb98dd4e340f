// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// A stand-in for the repeater controller in tests: holds "VXStatistics" with a given record while
// a command runs, then removes it.
// Usage: vxcontroller [--churn | --alternate OTHER-RECORD-FILE MILLISECONDS] [--on-disk]
//                     RECORD-FILE COMMAND [ARG...]
// RECORD-FILE gives the record's bytes (a shorter file is padded with zeros). With --churn the
// record is rewritten with random bytes without pause while the command runs, as a busy
// controller might. With --alternate the whole record is replaced, in one copy, by the other
// record and back every MILLISECONDS, as a controller that writes complete updates does. With
// --on-disk the mapping is backed by "vexmoor_stat.dat" in the current folder, as a controller
// that keeps its statistics on disk holds it (left behind with the last record). The exit
// code is the command's, or 125 when the mapping or the command could not be set up.
#include "controller_mapping.h"
#include "process_start.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr int setupFailed = 125;

#ifdef _WIN32
// Quotes each argument the way the C runtime splits a command line.
std::string commandLineOf(char** arguments) {
    std::string line;
    for (char** argument = arguments; *argument != nullptr; ++argument) {
        line += line.empty() ? "\"" : " \"";
        std::size_t backslashes = 0;
        for (const char* c = *argument; *c != '\0'; ++c) {
            if (*c == '\\') {
                ++backslashes;
                continue;
            }
            line.append(*c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += *c;
        }
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

// Whether the command is a Windows program, found as CreateProcess finds it. Under wine a
// program of the Linux host starts too, but wine hands back no handle of it (whatever lies in
// PROCESS_INFORMATION then is none of its), so it could not be waited for: it is refused.
bool isWindowsProgram(const char* name) {
    char path[MAX_PATH] = {};
    const DWORD length = SearchPathA(nullptr, name, ".exe", MAX_PATH, path, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    char signature[2] = {};
    std::ifstream program(path, std::ios::binary);
    return program.read(signature, sizeof signature) && signature[0] == 'M' && signature[1] == 'Z';
}

int run(char** arguments) {
    if (!isWindowsProgram(arguments[0])) {
        std::fprintf(stderr, "vxcontroller: %s is no Windows program that can be waited for\n",
                     arguments[0]);
        return setupFailed;
    }
    std::string line = commandLineOf(arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!startProcess(line, TRUE, nullptr, startup, process)) {
        std::fprintf(stderr, "vxcontroller: cannot start %s (error %lu)\n", arguments[0],
                     GetLastError());
        return setupFailed;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = setupFailed;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
#else
// Started with posix_spawnp: the writer thread is already running, and nothing may run between
// fork and exec in a process whose other threads may hold locks.
int run(char** arguments) {
    std::fflush(nullptr);
    pid_t child = -1;
    const int error = posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments, environ);
    if (error != 0) {
        std::fprintf(stderr, "vxcontroller: cannot start %s: %s\n", arguments[0],
                     std::strerror(error));
        return setupFailed;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return setupFailed;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

// Reads a record file; a shorter file leaves the rest zero.
bool readRecord(const char* path, unsigned char (&record)[ControllerMapping::recordSize]) {
    std::ifstream recordFile(path, std::ios::binary);
    if (!recordFile) {
        std::fprintf(stderr, "vxcontroller: cannot read %s\n", path);
        return false;
    }
    recordFile.read(reinterpret_cast<char*>(record), sizeof record);
    return true;
}

void churn(const ControllerMapping& mapping, const std::atomic<bool>& running) {
    std::mt19937 random(12345);
    volatile unsigned char* live = mapping.record();
    while (running.load(std::memory_order_relaxed)) {
        live[random() % ControllerMapping::recordSize] = static_cast<unsigned char>(random());
    }
}

void alternate(const ControllerMapping& mapping, const std::atomic<bool>& running,
               const unsigned char (&first)[ControllerMapping::recordSize],
               const unsigned char (&second)[ControllerMapping::recordSize],
               std::chrono::milliseconds period) {
    for (unsigned update = 1; running.load(std::memory_order_relaxed); ++update) {
        std::this_thread::sleep_for(period);
        std::memcpy(mapping.record(), update % 2 == 1 ? second : first,
                    ControllerMapping::recordSize);
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: vxcontroller [--churn | --alternate OTHER-RECORD-FILE MILLISECONDS] [--on-disk] "
        "RECORD-FILE COMMAND [ARG...]\n";
    const bool churning = argc > 1 && std::strcmp(argv[1], "--churn") == 0;
    const bool alternating = argc > 3 && std::strcmp(argv[1], "--alternate") == 0;
    const char* otherRecordPath = nullptr;
    long periodMs = 0;
    if (churning) {
        argc -= 1;
        argv += 1;
    } else if (alternating) {
        otherRecordPath = argv[2];
        char* end = nullptr;
        periodMs = std::strtol(argv[3], &end, 10);
        if (*end != '\0' || periodMs < 1) {
            std::fputs(usage, stderr);
            return setupFailed;
        }
        argc -= 3;
        argv += 3;
    }
    const bool onDisk = argc > 1 && std::strcmp(argv[1], "--on-disk") == 0;
    if (onDisk) {
        argc -= 1;
        argv += 1;
    }
    if (argc < 3) {
        std::fputs(usage, stderr);
        return setupFailed;
    }
    unsigned char record[ControllerMapping::recordSize] = {};
    unsigned char otherRecord[ControllerMapping::recordSize] = {};
    if (!readRecord(argv[1], record) ||
        (otherRecordPath != nullptr && !readRecord(otherRecordPath, otherRecord))) {
        return setupFailed;
    }

    const ControllerMapping mapping(record, onDisk ? "vexmoor_stat.dat" : nullptr);
    if (!mapping.ok()) {
        std::fprintf(stderr, "vxcontroller: cannot create the VXStatistics mapping\n");
        return setupFailed;
    }
    std::atomic<bool> running{true};
    std::thread writer;
    if (churning) {
        writer = std::thread(churn, std::cref(mapping), std::cref(running));
    } else if (alternating) {
        writer = std::thread(alternate, std::cref(mapping), std::cref(running), std::cref(record),
                             std::cref(otherRecord), std::chrono::milliseconds(periodMs));
    }
    const int exitCode = run(argv + 2);
    running = false;
    if (writer.joinable()) {
        writer.join();
    }
    return exitCode;
}
