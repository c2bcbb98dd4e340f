// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The stand-in's path texts: bytes through the wide calls and back.
#include "posix/wide_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Path bytes reach the wide calls and come back unchanged; a surrogate that stands for no byte
// (one a Windows caller could pass) becomes '?', at every bound of the ranges.
TEST(WidePathText, BytesComeBackAndLoneSurrogatesBecomeQuestionMarks) {
    for (const std::string& bytes : {std::string("caf\xC3\xA9"), std::string("caf\xE9"),
                                     std::string("\x80\xFF"), std::string("plain")}) {
        EXPECT_EQ(standin::pathBytesFromWide(standin::wideFromPathBytes(bytes).c_str()), bytes);
    }
    // A character for each character of UTF-8, however many bytes it takes, and one for each byte
    // that is not UTF-8; nothing more.
    const struct {
        const char* bytes;
        std::wstring wide;
    } texts[] = {
        {"caf\xE9", std::wstring(L"caf") + wchar_t(0xDCE9)},
        {"caf\xC3\xA9", std::wstring(L"caf") + wchar_t(0xE9)},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", std::wstring{wchar_t(0x20AC), wchar_t(0x1F600)}},
    };
    for (const auto& text : texts) {
        EXPECT_EQ(standin::wideFromPathBytes(text.bytes), text.wide) << text.bytes;
    }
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

} // namespace
