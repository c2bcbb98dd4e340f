// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Converting the locale's texts into its character set.
#include "text_encoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace standin {
namespace {

// Every character a report line holds besides the dates: what the set must keep as it is.
const char asciiProbe[] = "\t !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                          "abcdefghijklmnopqrstuvwxyz{|}~";

// Letters of several scripts, Japanese kana and kanji among them: a set that keeps a state between
// characters shifts into another mode for some of them, and back again for the ASCII that follows.
const char nonAsciiSample[] = "\xC3\xA9\xD0\xAF\xD5\xA1\xE0\xB8\x81\xE3\x81\x8B\xE6\x97\xA5";

// The bytes by which a stateful set shifts: escape sequences (ISO-2022-*), shift out and shift in.
bool holdsShifts(const std::string& bytes) {
    return bytes.find_first_of("\x1B\x0E\x0F") != std::string::npos;
}

// ICU's kinds of converter that map one character at a time, with no state between them.
bool isStateless(UConverterType type) {
    switch (type) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_UTF8:
    case UCNV_US_ASCII:
    case UCNV_CESU8:
        return true;
    default:
        return false;
    }
}

bool isControl(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F;
}

} // namespace

std::unique_ptr<TextEncoder> TextEncoder::forCodeset(const std::string& codeset) {
    if (codeset.empty()) {
        return nullptr; // ICU would take "" for its default set; no locale names that
    }
    std::unique_ptr<TextEncoder> encoder(new TextEncoder);
    UErrorCode status = U_ZERO_ERROR;
    encoder->converter.reset(ucnv_open(codeset.c_str(), &status));
    if (U_FAILURE(status)) {
        encoder->converter.reset();
        encoder->fromUtf8 = iconv_open(codeset.c_str(), "UTF-8");
        // iconv_open's failure is the handle -1.
        if (reinterpret_cast<std::intptr_t>(encoder->fromUtf8) == -1) {
            return nullptr;
        }
        encoder->viaIconv = true;
        // iconv says nothing of its sets' kind: a set is taken only when a line of text in it
        // holds no shift, and (below) its ASCII comes out as it went in.
        const std::string line = encoder->convert(
            icu::UnicodeString::fromUTF8(std::string(nonAsciiSample) + asciiProbe));
        if (holdsShifts(line)) {
            return nullptr;
        }
    } else if (!isStateless(ucnv_getType(encoder->converter.get()))) {
        return nullptr;
    } else {
        status = U_ZERO_ERROR;
        ucnv_setSubstChars(encoder->converter.get(), "?", 1, &status);
    }
    if (encoder->convert(icu::UnicodeString(asciiProbe)) != asciiProbe) {
        return nullptr;
    }
    return encoder;
}

TextEncoder::~TextEncoder() {
    if (viaIconv) {
        iconv_close(fromUtf8);
    }
}

std::string TextEncoder::encode(const icu::UnicodeString& text) const {
    std::string bytes = convert(text);
    std::replace_if(bytes.begin(), bytes.end(), isControl, '?');
    return bytes;
}

std::string TextEncoder::convert(const icu::UnicodeString& text) const {
    if (converter) {
        UErrorCode status = U_ZERO_ERROR;
        std::string bytes(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(
                              text.length(), ucnv_getMaxCharSize(converter.get()))),
                          '\0');
        const int32_t length =
            ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                            text.getBuffer(), text.length(), &status);
        bytes.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
        return bytes;
    }
    std::string utf8;
    text.toUTF8String(utf8);
    std::string bytes;
    char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char chunk[256];
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t done = iconv(fromUtf8, &in, &inLeft, &out, &outLeft);
        bytes.append(chunk, static_cast<std::size_t>(out - chunk));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A character the set lacks (or a broken one): '?', and on past its UTF-8 bytes.
            bytes += '?';
            do {
                ++in;
                --inLeft;
            } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
        }
    }
    // A set may hold a character back until it knows the next one (kana that a following mark
    // would combine with, in EUC-JISX0213): the end of the text lets it go,
    // and leaves the converter in its first state for the next text.
    char tail[16];
    char* out = tail;
    std::size_t outLeft = sizeof tail;
    iconv(fromUtf8, nullptr, nullptr, &out, &outLeft);
    bytes.append(tail, static_cast<std::size_t>(out - tail));
    return bytes;
}

} // namespace standin
