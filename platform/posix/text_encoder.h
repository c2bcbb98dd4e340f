// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Text in a locale's character set: through ICU's converter where ICU has one, otherwise through
// glibc's iconv, which knows sets that ICU lacks (ARMSCII-8, RK1048).
#pragma once

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <iconv.h>
#include <memory>
#include <string>

namespace standin {

class TextEncoder {
  public:
    // An encoder for the set, or null when neither ICU nor iconv knows it, or when it cannot
    // carry a line of the report: a set that is no superset of ASCII (EBCDIC, UTF-16) or that
    // keeps a state between characters (ISO-2022-*, SCSU, BOCU-1, UTF-7, HZ), as ICU knows or as a
    // line converted through iconv shows.
    static std::unique_ptr<TextEncoder> forCodeset(const std::string& codeset);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // The text in the set; a character the set cannot show becomes '?', and so does any control
    // character, so that a date is always one plain line.
    std::string encode(const icu::UnicodeString& text) const;

    // The bytes the set itself gives for the text, before control characters are made '?': a
    // set taken here never gives one for a text without them (the locale fuzzer checks that).
    std::string convert(const icu::UnicodeString& text) const;

  private:
    TextEncoder() = default;

    struct ConverterClose {
        void operator()(UConverter* opened) const { ucnv_close(opened); }
    };
    std::unique_ptr<UConverter, ConverterClose> converter;
    iconv_t fromUtf8 = nullptr; // glibc's converter, where ICU has none
    bool viaIconv = false;
};

} // namespace standin
