// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// libFuzzer target: any locale name (the input up to its first NUL) with any six timestamps (the
// bytes after it, padded with zeros) must give each one's date and time as one line of text, or
// a clean failure, through the stand-in's locale calls as the report makes them. The set the name
// gives must carry a line of text by itself, before the guard that makes control bytes '?'.
#include "posix/locale_name.h"
#include "posix/text_encoder.h"
#include "win32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "locale invariant broken: %s\n", what);
        std::abort();
    }
}

using FormatCall = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

// The size query and the call with a buffer of that size agree, and the text is one plain line.
void checkFormat(FormatCall format, DWORD flags, const SYSTEMTIME& stamp) {
    const int needed = format(LOCALE_USER_DEFAULT, flags, &stamp, nullptr, nullptr, 0);
    if (needed == 0) {
        check(GetLastError() == ERROR_INVALID_PARAMETER, "only a value out of range fails");
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(needed), '\x7F');
    check(format(LOCALE_USER_DEFAULT, flags, &stamp, nullptr, text.data(), needed) == needed,
          "the size asked for is the size written");
    check(std::strlen(text.data()) == static_cast<std::size_t>(needed) - 1, "one NUL, at the end");
    // Not in any set: a stateful one (SCSU, ISO-2022-JP) would put escapes and shifts here.
    for (const char* at = text.data(); *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        check(byte >= 0x20 && byte != 0x7F, "no control byte, no line break");
    }
}

// A set taken for the dates gives no control byte of its own for a line without one: no escape
// or shift of a stateful set, whatever scripts the line holds and whichever comes last.
void checkCodeset(const std::string& codeset) {
    const auto encoder = standin::TextEncoder::forCodeset(codeset);
    if (!encoder) {
        return;
    }
    const std::string bytes = encoder->convert(icu::UnicodeString::fromUTF8(
        "Donnerstag, 5. M\xC3\xA4rz 2026 \xD0\xAF \xD5\xA1 \xE0\xB8\x81 \xE0\xBD\x80 "
        "2026\xE5\xB9\xB4\xE3\x81\x8B 13:04:15 \xE3\x81\x8B"));
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        check(value >= 0x20 && value != 0x7F, "the set gives no control byte of its own");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string name(bytes, strnlen(bytes, size));
    // The bytes after the name are the timestamps, as a record begins with its six.
    SYSTEMTIME stamps[6] = {};
    const std::size_t stampsStart = name.size() < size ? name.size() + 1 : size;
    std::memcpy(stamps, data + stampsStart, std::min(size - stampsStart, sizeof stamps));
    // An empty LC_ALL lets LC_TIME and LANG choose, as they do for a program.
    setenv("LC_ALL", name.c_str(), 1);
    checkCodeset(standin::meaningOfLocaleName(name).codeset);
    for (const SYSTEMTIME& stamp : stamps) {
        checkFormat(GetDateFormatA, DATE_LONGDATE | LOCALE_USE_CP_ACP, stamp);
        checkFormat(GetTimeFormatA, LOCALE_USE_CP_ACP, stamp);
    }
    return 0;
}
