// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Process launching for the end-to-end tests, natively with posix_spawn, on Windows with
// CreateProcess and a look at the message box through its window.
#include "program_run.h"
#include "process_start.h"

#include "test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#ifdef _WIN32
#include <uxtheme.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#endif

std::string scratchDirectory() {
    // One empty folder for the test process, removed when it ends.
    static const struct Scratch {
        Scratch() {
            static unsigned serial = 0;
            do {
                path = std::filesystem::temp_directory_path() /
                       ("vxstats-scratch-" + std::to_string(std::rand()) + "-" +
                        std::to_string(++serial));
            } while (!std::filesystem::create_directory(path));
        }
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    } scratch;
    return scratch.path.string();
}

#ifndef _WIN32

namespace {

// Gives the descriptor the target in the child: the file, nothing, or a pipe whose reader has
// gone (its write end is returned in `pipeEnd`, for the parent to close after the start).
bool prepareStream(posix_spawn_file_actions_t& actions, int descriptor, StreamTarget target,
                   const std::string& file, int& pipeEnd) {
    switch (target) {
    case StreamTarget::File:
        return posix_spawn_file_actions_addopen(&actions, descriptor, file.c_str(),
                                                O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    case StreamTarget::Closed:
        return posix_spawn_file_actions_addclose(&actions, descriptor) == 0;
    case StreamTarget::PipeWithoutReader: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return false;
        }
        close(ends[0]);
        pipeEnd = ends[1];
        return posix_spawn_file_actions_adddup2(&actions, ends[1], descriptor) == 0;
    }
    }
    return false;
}

// The test's environment with LC_ALL=C, then the launch's own variables and PATH; a later value
// of a name replaces an earlier one, as setenv would.
std::vector<std::string> environmentFor(const ProgramLaunch& launch) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        variables[text.substr(0, equals)] =
            equals == std::string::npos ? std::string() : text.substr(equals + 1);
    }
    variables["LC_ALL"] = "C";
    for (const auto& [name, value] : launch.environment) {
        variables[name] = value;
    }
    if (!launch.path.empty()) {
        variables["PATH"] = launch.path;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Waits for the child for at most ten minutes (a loop of 300 runs under the sanitizers takes
// two); one that runs longer is killed, as a program that never shows its box would hang the
// test run.
int waitFor(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// Everything the child needs is prepared before it starts, and posix_spawn starts it: nothing
// runs between fork and exec in a process whose other threads may hold locks.
ProgramRun runProgram(const ProgramLaunch& launch) {
    const std::string outPath = scratchDirectory() + "/stdout.txt";
    const std::string errPath = scratchDirectory() + "/stderr.txt";
    std::vector<std::string> arguments = launch.commandLine;
    if (!launch.argv0.empty()) {
        arguments[0] = launch.argv0;
    }
    std::string program = launch.commandLine[0];
    if (launch.unprivileged) {
        // As an ordinary account and its group, with no supplementary groups.
        program = "/usr/bin/setpriv";
        const std::string account = std::to_string(ordinaryAccount);
        arguments = {program, "--reuid=" + account, "--regid=" + account, "--clear-groups", "--"};
        arguments.insert(arguments.end(), launch.commandLine.begin(), launch.commandLine.end());
    }
    std::vector<std::string> environment = environmentFor(launch);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int outPipe = -1;
    int errPipe = -1;
    const bool prepared =
        posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str()) == 0 &&
        (launch.oneFileForBoth ? prepareStream(actions, 1, StreamTarget::File, outPath, outPipe) &&
                                     posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0
                               : prepareStream(actions, 1, launch.out, outPath, outPipe) &&
                                     prepareStream(actions, 2, launch.err, errPath, errPipe));
    pid_t child = -1;
    std::fflush(nullptr);
    const auto startTime = std::chrono::steady_clock::now();
    const bool started =
        prepared && posix_spawn(&child, program.c_str(), &actions, nullptr,
                                pointersTo(arguments).data(), pointersTo(environment).data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    for (const int end : {outPipe, errPipe}) {
        if (end != -1) {
            close(end);
        }
    }
    ProgramRun run;
    run.exitCode = started ? waitFor(child) : 127;
    run.seconds = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::steady_clock::now() - startTime)
                      .count();
    run.out = launch.out == StreamTarget::File ? readFile(outPath) : "";
    run.err = launch.err == StreamTarget::File && !launch.oneFileForBoth ? readFile(errPath) : "";
    return run;
}

#else

namespace {

// Wine's debug lines start with a thread number and a colon; the program's own lines never do.
std::string withoutWineTrace(const std::string& text) {
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        const bool trace =
            line.size() > 5 && line[4] == ':' && line.find_first_not_of("0123456789abcdef") == 4;
        if (!trace) {
            kept += line;
        }
        start = end;
    }
    return kept;
}

HANDLE inheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string quoted(const std::vector<std::string>& commandLine) {
    std::string line;
    for (const std::string& argument : commandLine) {
        line += (line.empty() ? "\"" : " \"") + argument + "\"";
    }
    return line;
}

// The style argument of the relay trace's "Call user32.MessageBoxA(owner,text,caption,style)".
unsigned styleFromTrace(const std::string& trace) {
    const std::size_t call = trace.find("Call user32.MessageBoxA(");
    if (call == std::string::npos) {
        return 0;
    }
    const std::size_t ret = trace.find(") ret=", call);
    const std::size_t comma = trace.rfind(',', ret);
    return static_cast<unsigned>(std::stoul(trace.substr(comma + 1, ret - comma - 1), nullptr, 16));
}

// Reads the box's caption and text (dialog item 0xFFFF), presses OK and waits until the box is
// gone, so that the next run cannot find it.
bool readAndCloseBox(HANDLE process, const ProgramLaunch& launch, ProgramRun& run) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        HWND box = FindWindowA("#32770", nullptr);
        char caption[512] = {};
        if (box != nullptr && GetWindowTextA(box, caption, sizeof caption) > 0) {
            char text[8192] = {};
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            run.caption = caption;
            run.text = text;
            wchar_t unicodeText[8192] = {};
            GetDlgItemTextW(box, 0xFFFF, unicodeText, 8192);
            run.unicodeText = unicodeText;
            run.okButtonThemed = GetWindowTheme(GetDlgItem(box, IDOK)) != nullptr;
            if (launch.whileBoxShown) {
                launch.whileBoxShown();
            }
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            while (IsWindow(box) && std::chrono::steady_clock::now() < deadline) {
                Sleep(20);
            }
            return true;
        }
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) {
            return false;
        }
    }
    return false;
}

// What a file holds from `offset` on. The trace file grows with every program the tests start
// (tens of megabytes over a few runs of the suite): read whole for each program, it outgrew the
// memory of a 32-bit test (std::bad_alloc).
std::string readFileFrom(const std::string& path, std::uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wine writes a program's debug trace to the unix standard error it inherited, which the test
// command sends to the file named by VX_WINE_TRACE.
std::string traceFile() {
    const char* unixPath = std::getenv("VX_WINE_TRACE");
    if (unixPath == nullptr) {
        return {};
    }
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

} // namespace

ProgramRun runProgram(const ProgramLaunch& launch) {
    const std::string outPath = scratchDirectory() + "\\stdout.txt";
    const std::string errPath = scratchDirectory() + "\\stderr.txt";
    // A closed stream is a null standard handle, as a program started without one has.
    HANDLE out = launch.out == StreamTarget::Closed ? nullptr : inheritableFile(outPath);
    HANDLE err = launch.oneFileForBoth                ? out
                 : launch.err == StreamTarget::Closed ? nullptr
                                                      : inheritableFile(errPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::string line = quoted(launch.commandLine);
    const std::string tracePath = traceFile();
    std::error_code noTrace;
    const std::uintmax_t traceBefore = std::filesystem::file_size(tracePath, noTrace);
    // The relay trace (limited to MessageBoxA by the prefix's registry) shows the box's style.
    SetEnvironmentVariableA("WINEDEBUG", "-all,+relay");
    // The child inherits this process's environment; the launch's variables are set for it and
    // put back afterwards.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& [name, value] : launch.environment) {
        char old[1024] = {};
        const DWORD length = GetEnvironmentVariableA(name.c_str(), old, sizeof old);
        saved.emplace_back(name, length > 0 && length < sizeof old ? old : "");
        SetEnvironmentVariableA(name.c_str(), value.c_str());
    }
    PROCESS_INFORMATION process{};
    const BOOL started = startProcess(line, TRUE, launch.directory.c_str(), startup, process);
    SetEnvironmentVariableA("WINEDEBUG", nullptr);
    for (const auto& [name, old] : saved) {
        SetEnvironmentVariableA(name.c_str(), old.empty() ? nullptr : old.c_str());
    }
    // The child has its copies; one file for both streams is one handle, closed once.
    if (out != nullptr) {
        CloseHandle(out);
    }
    if (err != nullptr && err != out) {
        CloseHandle(err);
    }
    ProgramRun run;
    if (!started) {
        return run;
    }
    run.boxShown = readAndCloseBox(process.hProcess, launch, run);
    WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    run.exitCode = static_cast<int>(exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.style = styleFromTrace(readFileFrom(tracePath, noTrace ? 0 : traceBefore));
    run.err = launch.oneFileForBoth ? "" : withoutWineTrace(readFile(errPath));
    run.out = launch.oneFileForBoth ? withoutWineTrace(readFile(outPath)) : readFile(outPath);
    return run;
}

#endif
