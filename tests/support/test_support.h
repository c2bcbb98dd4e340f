// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Small helpers shared by the tests: record images, locale choice and byte-exact comparison.
#pragma once

#include "VXStatistics.h"
#include "win32.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

// Whether the tests and programs are built with the address sanitizer, whose runtime reserves more
// address space than any small limit allows.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_SANITIZED
#endif
#endif
#ifdef VX_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

#ifndef _WIN32
#include <unistd.h>

#ifdef VX_COVERAGE
extern "C" void __gcov_dump();
#endif

// Ends a test's child process at once, as _exit does, so that it runs none of the test process's
// clean-up; in a build that counts what the tests reach, the child's counts are written first,
// as an exit would.
[[noreturn]] inline void endChild(int status) {
#ifdef VX_COVERAGE
    __gcov_dump();
#endif
    _exit(status);
}
#endif

constexpr SYSTEMTIME stamp(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0,
                           WORD second = 0, WORD milliseconds = 0, WORD dayOfWeek = 0) {
    return SYSTEMTIME{year, month, dayOfWeek, day, hour, minute, second, milliseconds};
}

// Sets LC_ALL for the stand-in's locale calls while it lives. On Windows the user's locale is
// the prefix's, English (United States), and this does nothing.
class ScopedLocale {
  public:
    explicit ScopedLocale([[maybe_unused]] const char* name) {
#ifndef _WIN32
        const char* old = std::getenv("LC_ALL");
        hadOld = old != nullptr;
        oldValue = hadOld ? old : "";
        setenv("LC_ALL", name, 1);
#endif
    }
    ~ScopedLocale() {
#ifndef _WIN32
        if (hadOld) {
            setenv("LC_ALL", oldValue.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
#endif
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    bool hadOld = false;
    std::string oldValue;
};

// Whether the test runs under wine, rather than on Windows or with the stand-in.
inline bool underWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Whether the test runs in the 32-bit Windows build's wine under qemu-user, where every program
// started takes seconds: the tests that start the program many times start it fewer times there.
inline bool underQemu() {
    const char* root = std::getenv("VX_WINE32_ROOT");
    return root != nullptr && *root != '\0';
}

// Makes a file of `size` bytes, also past 4 GiB in a 32-bit Windows program, whose runtime's
// resize cannot.
inline bool makeFileOfSize(const std::string& path, std::uint64_t size) {
#ifdef _WIN32
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool made = file != INVALID_HANDLE_VALUE &&
                      SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return made;
#else
    std::ofstream{path};
    std::error_code failed;
    std::filesystem::resize_file(path, size, failed);
    return !failed;
#endif
}

#ifdef _WIN32
// Starts a program of the Linux host from a Windows test under wine, by its Windows command line
// ("Z:\\usr\\bin\\truncate ..."). Wine starts a host program outside itself, returns success and
// fills nothing in PROCESS_INFORMATION: what lies there are whatever handles of the caller lay on
// the stack (its standard error, say), so none of them is touched. A caller waits for what the
// program does instead, such as a file it writes.
inline bool startHostProgram(std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION notFilled{};
    return CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &notFilled) != 0;
}

// Where wine keeps a file or folder on the host; empty when wine does not say.
inline std::string unixFileName(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    char* hostName =
        unixName != nullptr ? unixName(std::filesystem::absolute(path).wstring().c_str()) : nullptr;
    if (hostName == nullptr) {
        return {};
    }
    std::string copy = hostName;
    HeapFree(GetProcessHeap(), 0, hostName);
    return copy;
}
#endif

// Cuts a file to `size` bytes as another program can while this one maps it: natively at once;
// under wine by the Linux host, since Windows refuses to cut a file that a view maps. False when
// it could not be cut (on Windows itself, a local file cannot be).
inline bool cutFileUnderItsViews(const std::string& path, std::uintmax_t size) {
#ifdef _WIN32
    const std::string hostName = unixFileName(path);
    if (hostName.empty() || !startHostProgram("Z:\\usr\\bin\\truncate -s " + std::to_string(size) +
                                              " \"" + hostName + "\"")) {
        return false;
    }
    for (int waited = 0; waited < 1000 && std::filesystem::file_size(path) != size; ++waited) {
        Sleep(10);
    }
#else
    std::error_code failed;
    std::filesystem::resize_file(path, size, failed);
    if (failed) {
        return false;
    }
#endif
    return std::filesystem::file_size(path) == size;
}

// A check that Windows and the stand-in pass and wine is known to fail, marked as wine's own
// tests mark theirs todo_wine: under wine it must still fail, so that a wine release that mends
// it is noticed and the mark removed.
#define EXPECT_TODO_WINE(condition)                                                                \
    EXPECT_EQ(static_cast<bool>(condition), !underWine())                                          \
        << (underWine() ? "fixed in wine, remove the mark: " : "") << #condition

// Shows control characters so that a failing comparison of texts is readable.
inline std::string visible(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        switch (c) {
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        case '\0':
            shown += "\\0";
            break;
        default:
            shown += c;
        }
    }
    return shown;
}

// The record's size, as the mapping and the file hold it.
constexpr std::size_t recordSize = sizeof(VXStatistics);

// A record's image, as the mapping or the file holds it.
struct RecordImage {
    alignas(8) unsigned char bytes[recordSize] = {};

    template <typename Record> Record& as() { return *reinterpret_cast<Record*>(bytes); }
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_LEAK_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VX_LEAK_SANITIZER 1
#endif
#ifdef VX_LEAK_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

// Allocations made while it lives are not reported as leaks: for the objects a test leaks on
// purpose when it makes a release call fail.
class LeaksIgnored {
  public:
#ifdef VX_LEAK_SANITIZER
    LeaksIgnored() {
        __lsan_disable();
    }
    ~LeaksIgnored() {
        __lsan_enable();
    }
#else
    LeaksIgnored() = default;
#endif
    LeaksIgnored(const LeaksIgnored&) = delete;
    LeaksIgnored& operator=(const LeaksIgnored&) = delete;
};

// A fresh, empty current directory for the test, removed afterwards.
class ScopedWorkDirectory {
  public:
    ScopedWorkDirectory() : previous(std::filesystem::current_path()) {
        static unsigned serial = 0;
        const auto base = std::filesystem::temp_directory_path();
        do {
            path = base /
                   ("vxstats-test-" + std::to_string(std::rand()) + "-" + std::to_string(++serial));
        } while (!std::filesystem::create_directory(path));
        std::filesystem::current_path(path);
    }
    ~ScopedWorkDirectory() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScopedWorkDirectory(const ScopedWorkDirectory&) = delete;
    ScopedWorkDirectory& operator=(const ScopedWorkDirectory&) = delete;

  private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// A byte pattern without zeros, so that a cleared or shifted record shows.
inline std::string patternBytes(std::size_t length, unsigned seed = 1) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(1 + (i * 7 + seed) % 251);
    }
    return bytes;
}

// Captures what the code under test writes to std::cout and std::cerr.
class CapturedStreams {
  public:
    CapturedStreams()
        : oldOut(std::cout.rdbuf(outText.rdbuf())), oldErr(std::cerr.rdbuf(errText.rdbuf())) {}
    ~CapturedStreams() {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    }
    CapturedStreams(const CapturedStreams&) = delete;
    CapturedStreams& operator=(const CapturedStreams&) = delete;

    std::string out() const { return outText.str(); }
    std::string err() const { return errText.str(); }
    void clear() {
        outText.str("");
        errText.str("");
    }

  private:
    std::ostringstream outText;
    std::ostringstream errText;
    std::streambuf* oldOut;
    std::streambuf* oldErr;
};

// The build's paths are POSIX paths; under wine the same files are on drive Z:.
inline std::string hostPath(std::string path) {
#ifdef _WIN32
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return "Z:" + path;
#else
    return path;
#endif
}

// The program the tests run: the build's own (its path given), or the copy named by VX_PROGRAM
// (a POSIX path), such as the one a release package installs or unpacks.
inline std::string programUnderTest(const char* built) {
    const char* other = std::getenv("VX_PROGRAM");
    return hostPath(other != nullptr && *other != '\0' ? other : built);
}

// The system's text for a code in the console's character set, as the error line carries it.
inline std::string systemText(DWORD code) {
    char* text = nullptr;
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&text), 0,
                       nullptr) == 0) {
        return {};
    }
    CharToOemA(text, text);
    std::string copy = text;
    LocalFree(text);
    return copy;
}
