// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's error codes: errno translated by its one table, the system's text for each
// code, and the last error, kept per thread.
#include "posix/error_table.h"
#include "standin_codes.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <thread>

namespace {

TEST(ErrorTable, TranslatesErrnoToTheWindowsCode) {
    const struct {
        int error;
        DWORD code;
    } rows[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EISDIR, ERROR_ACCESS_DENIED},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENOSPC, ERROR_DISK_FULL},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EXDEV, ERROR_GEN_FAILURE}, // no row of its own: the default
        // The lowest errno has a row (an immutable file opened for writing gives EPERM), and a
        // failure that left no errno is still a failure.
        {EPERM, ERROR_ACCESS_DENIED},
        {0, ERROR_GEN_FAILURE},
        {EROFS, ERROR_WRITE_PROTECT},
        {ENXIO, ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(standin::win32ErrorFromErrno(row.error), row.code) << "errno " << row.error;
    }
}

// The codes are those the stand-in's sources name, gathered when the build is configured.
TEST(ErrorTable, EveryCodeTheStandInSetsHasAText) {
    ASSERT_GT(std::size(standInCodes), 10u);
    for (const DWORD code : standInCodes) {
        char* text = nullptr;
        SetLastError(0xDEADBEEF);
        const DWORD length = FormatMessageA(
            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&text), 0, nullptr);
        ASSERT_NE(length, 0u) << code;
        ASSERT_NE(text, nullptr) << code;
        EXPECT_EQ(std::strlen(text), length) << code;
        EXPECT_EQ(text[length - 1], '\n') << code;
        EXPECT_EQ(LocalFree(text), nullptr);
    }
}

TEST(ErrorTable, HasNoTextForOtherCodes) {
    for (const DWORD code : {DWORD{9029}, DWORD{0xE0000001}, DWORD{0xFFFFFFFF}}) {
        char* text = nullptr;
        SetLastError(0xDEADBEEF);
        EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&text),
                                 0, nullptr),
                  0u);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    }
}

// A text with inserts is handed out as it stands when the caller asks for no inserts; without
// that flag and without arguments the stand-in refuses it, where Windows would read arguments
// that were never passed.
TEST(ErrorTable, ATextWithInsertsNeedsTheFlagThatKeepsThem) {
    for (const bool ignoreInserts : {true, false}) {
        char* text = nullptr;
        SetLastError(0xDEADBEEF);
        const DWORD length =
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                               (ignoreInserts ? FORMAT_MESSAGE_IGNORE_INSERTS : 0),
                           nullptr, ERROR_WRONG_DISK, LANG_USER_DEFAULT,
                           reinterpret_cast<LPSTR>(&text), 0, nullptr);
        if (ignoreInserts) {
            ASSERT_NE(length, 0u);
            EXPECT_NE(std::strstr(text, "into drive %1."), nullptr) << text;
            LocalFree(text);
        } else {
            EXPECT_EQ(length, 0u);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        }
    }
}

// The system's text is asked for only as the program asks; anything else is refused with the
// code that says so, never left with an earlier one.
TEST(Messages, FormatMessageRefusesWhatTheProgramNeverAsks) {
    constexpr DWORD asked =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    char* text = nullptr;
    char source[] = "source";
    const struct {
        const char* name;
        DWORD flags;
        const void* from;
        char** buffer;
    } rows[] = {
        {"not allocated", FORMAT_MESSAGE_FROM_SYSTEM, nullptr, &text},
        {"not from the system", FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, &text},
        {"from a source", asked, source, &text},
        {"no buffer", asked, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SetLastError(0xDEADBEEF);
        EXPECT_EQ(FormatMessageA(row.flags, row.from, ERROR_ACCESS_DENIED, LANG_USER_DEFAULT,
                                 reinterpret_cast<LPSTR>(row.buffer), 0, nullptr),
                  0u)
            << row.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << row.name;
        EXPECT_EQ(text, nullptr) << row.name;
    }
    // No memory for the text: nothing, with the allocation's reason.
    seam::resetSeam();
    seam::failCall(seam::Call::LocalAlloc, ERROR_NOT_ENOUGH_MEMORY);
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(FormatMessageA(asked, nullptr, ERROR_ACCESS_DENIED, LANG_USER_DEFAULT,
                             reinterpret_cast<LPSTR>(&text), 0, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(text, nullptr);
    seam::resetSeam();
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(11);
    std::thread([] { SetLastError(22); }).join();
    EXPECT_EQ(GetLastError(), 11u);
}

} // namespace
