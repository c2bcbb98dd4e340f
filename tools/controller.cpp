// A stand-in for the repeater controller in tests: holds "VXStatistics" with a given record while
// a command runs, then removes it.
// Usage: vxcontroller [--churn] RECORD-FILE COMMAND [ARG...]
// RECORD-FILE gives the record's bytes (a shorter file is padded with zeros). With --churn the
// record is rewritten with random bytes without pause while the command runs, as a busy
// controller might. The exit code is the command's, or 125 when the mapping or the command could
// not be set up.
#include "controller_mapping.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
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

int run(char** arguments) {
    std::string line = commandLineOf(arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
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
int run(char** arguments) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(arguments[0], arguments);
        std::perror("vxcontroller: exec");
        _exit(setupFailed);
    }
    int status = 0;
    if (child == -1 || waitpid(child, &status, 0) != child) {
        return setupFailed;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

} // namespace

int main(int argc, char** argv) {
    const bool churn = argc > 1 && std::strcmp(argv[1], "--churn") == 0;
    if (churn) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: vxcontroller [--churn] RECORD-FILE COMMAND [ARG...]\n");
        return setupFailed;
    }
    unsigned char record[ControllerMapping::recordSize] = {};
    std::ifstream recordFile(argv[1], std::ios::binary);
    if (!recordFile) {
        std::fprintf(stderr, "vxcontroller: cannot read %s\n", argv[1]);
        return setupFailed;
    }
    recordFile.read(reinterpret_cast<char*>(record), sizeof record);

    const ControllerMapping mapping(record);
    if (!mapping.ok()) {
        std::fprintf(stderr, "vxcontroller: cannot create the VXStatistics mapping\n");
        return setupFailed;
    }
    std::atomic<bool> running{true};
    std::thread writer;
    if (churn) {
        writer = std::thread([&mapping, &running] {
            std::mt19937 random(12345);
            volatile unsigned char* live = mapping.record();
            while (running.load(std::memory_order_relaxed)) {
                live[random() % ControllerMapping::recordSize] =
                    static_cast<unsigned char>(random());
            }
        });
    }
    const int exitCode = run(argv + 2);
    running = false;
    if (writer.joinable()) {
        writer.join();
    }
    return exitCode;
}
