// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Conversions between wide texts and path bytes, through ICU's UTF-8 macros.
#include "wide_text.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace standin {
namespace {

constexpr UChar32 escapeBase = 0xDC00;

bool isEscapedByte(UChar32 codePoint) {
    return codePoint >= escapeBase + 0x80 && codePoint <= escapeBase + 0xFF;
}

} // namespace

static_assert(sizeof(wchar_t) == sizeof(UChar32), "wide texts are UTF-32 off Windows");

std::wstring wideFromPathBytes(const std::string& bytes) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    // A byte gives at most one character: the text is made once, at its longest, and cut to size.
    std::wstring wide(bytes.size(), L'\0');
    std::size_t count = 0;
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 codePoint = 0;
        // ICU's macro steps `at` inside its own conditions, as it is written to.
        // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions)
        U8_NEXT(text, at, length, codePoint);
        if (codePoint < 0) {
            codePoint = escapeBase + text[start];
            at = start + 1;
        }
        wide[count++] = static_cast<wchar_t>(codePoint);
    }
    wide.resize(count);
    return wide;
}

// A surrogate that stands for no byte (one a Windows caller could pass) becomes '?'.
std::string pathBytesFromWide(const wchar_t* text) {
    std::string bytes;
    for (const auto* at = reinterpret_cast<const UChar32*>(text); *at != 0; ++at) {
        const UChar32 codePoint = *at;
        if (codePoint > 0 && codePoint < 0x80) { // nearly every character of a path
            bytes.push_back(static_cast<char>(codePoint));
            continue;
        }
        if (isEscapedByte(codePoint)) {
            bytes.push_back(static_cast<char>(codePoint - escapeBase));
            continue;
        }
        const bool encodable =
            codePoint >= 0 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        std::uint8_t encoded[U8_MAX_LENGTH] = {'?'};
        int32_t size = 1;
        if (encodable) {
            size = 0;
            U8_APPEND_UNSAFE(encoded, size, static_cast<std::uint32_t>(codePoint));
        }
        bytes.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(size));
    }
    return bytes;
}

} // namespace standin
