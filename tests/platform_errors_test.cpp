// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's error table, message texts, character sets, local heap and path texts.
#include "posix/error_table.h"
#include "posix/text_encoder.h"
#include "posix/wide_text.h"
#include "standin_codes.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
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

TEST(Console, CharToOemPassesTheLocalesTextUnchanged) {
    char text[] = "Zugriff verweigert: M\xC3\xA4rz\n";
    const std::string before = text;
    EXPECT_TRUE(CharToOemA(text, text));
    EXPECT_EQ(text, before);
    char target[sizeof text] = {};
    EXPECT_TRUE(CharToOemA(text, target));
    EXPECT_EQ(target, before);
}

TEST(Console, CharToOemRefusesNoTextWithItsOwnError) {
    char text[] = "x";
    for (const auto& [source, target] :
         {std::pair<const char*, char*>{nullptr, text}, {text, nullptr}}) {
        SetLastError(0xDEADBEEF);
        EXPECT_FALSE(CharToOemA(source, target));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_STREQ(text, "x");
}

TEST(LocalHeap, ZeroInitialisedBlocks) {
    auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::all_of(block, block + 64, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(LocalHeap, AnImpossibleBlockIsRefused) {
    SetLastError(0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, SIZE_MAX / 2), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(11);
    std::thread([] { SetLastError(22); }).join();
    EXPECT_EQ(GetLastError(), 11u);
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

// Path bytes reach the wide calls and come back unchanged; a surrogate that stands for no byte
// (one a Windows caller could pass) becomes '?', at every bound of the ranges.
TEST(WidePathText, BytesComeBackAndLoneSurrogatesBecomeQuestionMarks) {
    for (const std::string& bytes : {std::string("caf\xC3\xA9"), std::string("caf\xE9"),
                                     std::string("\x80\xFF"), std::string("plain")}) {
        EXPECT_EQ(standin::pathBytesFromWide(standin::wideFromPathBytes(bytes).c_str()), bytes);
    }
    EXPECT_EQ(standin::wideFromPathBytes("caf\xE9"), std::wstring(L"caf") + wchar_t(0xDCE9));
    const struct {
        wchar_t codePoint;
        const char* bytes;
    } rows[] = {
        {0xD7FF, "\xED\x9F\xBF"},
        {0xD800, "?"},
        {0xDBFF, "?"},
        {0xDC00, "?"},
        {0xDC7F, "?"},
        {0xDC80, "\x80"},
        {0xDCFF, "\xFF"},
        {0xDD00, "?"},
        {0xDFFF, "?"},
        {0xE000, "\xEE\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {static_cast<wchar_t>(0x110000), "?"},
    };
    for (const auto& row : rows) {
        const wchar_t text[] = {L'a', row.codePoint, L'b', 0};
        EXPECT_EQ(standin::pathBytesFromWide(text), std::string("a") + row.bytes + "b")
            << std::hex << static_cast<unsigned>(row.codePoint);
    }
}

// Text is put into a set only where the set carries a line of it; whatever it gives, no control
// character reaches the line.
TEST(TextEncoder, TakesSetsThatCarryALineAndLetsNoControlCharacterThrough) {
    for (const char* usable : {"UTF-8", "utf8", "ISO-8859-1", "KOI8-R", "ARMSCII-8", "RK1048"}) {
        EXPECT_NE(standin::TextEncoder::forCodeset(usable), nullptr) << usable;
    }
    // ISO-2022-JP-3 and ISO-2022-CN-EXT only iconv knows: their shifts show in a converted line.
    for (const char* unusable : {"SCSU", "BOCU-1", "UTF-7", "ISO-2022-JP", "HZ", "UTF-16", "UTF-32",
                                 "IBM037", "NO-SUCH-SET", "", "ISO-2022-JP-3", "ISO-2022-CN-EXT"}) {
        EXPECT_EQ(standin::TextEncoder::forCodeset(unusable), nullptr) << unusable;
    }
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8("a\x01\x1F\t b\x7F\xC3\xA4");
    EXPECT_EQ(standin::TextEncoder::forCodeset("UTF-8")->encode(text), "a??? b?\xC3\xA4");
    EXPECT_EQ(standin::TextEncoder::forCodeset("ARMSCII-8")->encode(text), "a??? b??");
}

// Every character of a text reaches its set: one the set writes in four bytes (GB18030 outside
// GBK), and one that an iconv set holds back until it sees what follows (kana that a mark could
// still combine with) when it ends the text.
TEST(TextEncoder, KeepsEveryCharacterOfTheText) {
    const struct {
        const char* codeset;
        const char* utf8;
        const char* expected;
    } rows[] = {
        {"GB18030", "\xE0\xBD\x80\xE0\xBD\x80", "\x81\x32\xEE\x38\x81\x32\xEE\x38"}, // Tibetan ka
        {"EUC-JISX0213", "\xE3\x81\x8B", "\xA4\xAB"},                                // ka
        {"EUC-JISX0213", "a\xE3\x81\x8B\xE3\x81\x8B", "a\xA4\xAB\xA4\xAB"},
        {"SHIFT_JISX0213", "\xE3\x81\x8B", "\x82\xA9"},
    };
    for (const auto& row : rows) {
        const auto encoder = standin::TextEncoder::forCodeset(row.codeset);
        ASSERT_NE(encoder, nullptr) << row.codeset;
        EXPECT_EQ(visible(encoder->encode(icu::UnicodeString::fromUTF8(row.utf8))),
                  visible(row.expected))
            << row.codeset << " " << row.utf8;
    }
}

} // namespace
