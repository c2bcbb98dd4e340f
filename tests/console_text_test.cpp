// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's text for the console: CharToOemA, the message box written there, and the encoder
// that puts the locale's text into a character set.
#include "posix/text_encoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>

namespace {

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

// A box that cannot be written fails with a reason of its own, never with an errno left over from
// an earlier call: a stream made wide refuses bytes without setting errno.
TEST(Console, ABoxThatCannotBeWrittenNeverGivesAStaleReason) {
    const auto showBox = [] {
        // Opened afresh, the stream has no orientation yet (the test's own output gave it one).
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::fwide(stdout, 1) <= 0) {
            endChild(2);
        }
        // The premise: the stream refuses bytes and leaves errno as it was.
        errno = ENOENT;
        if (std::fwrite("x", 1, 1, stdout) != 0 || errno != ENOENT) {
            endChild(3);
        }
        SetLastError(0xDEADBEEF);
        const int result = MessageBoxA(nullptr, "text", "caption", MB_ICONWARNING);
        endChild(result == 0 && GetLastError() == ERROR_GEN_FAILURE ? 0 : 1);
    };
    EXPECT_EXIT(showBox(), ::testing::ExitedWithCode(0), "");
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

// An encoder gives back the converter it holds when it goes, ICU's (some 300 bytes) or iconv's for
// a set that ICU lacks (some 32 KiB): made and dropped a hundred times, it leaves the heap as it
// found it, where a hundred converters kept would take 30 KiB or more.
TEST(TextEncoder, GivesBackItsConverter) {
    if (sanitized) {
        GTEST_SKIP() << "the sanitizer's allocator keeps its own books; its leak check covers this";
    }
    for (const char* codeset : {"ARMSCII-8", "KOI8-R"}) {
        SCOPED_TRACE(codeset);
        ASSERT_NE(standin::TextEncoder::forCodeset(codeset), nullptr); // what is loaded once
        const std::size_t before = mallinfo2().uordblks;
        for (int round = 0; round < 100; ++round) {
            standin::TextEncoder::forCodeset(codeset);
        }
        EXPECT_LT(mallinfo2().uordblks, before + 16 * 1024);
    }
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
