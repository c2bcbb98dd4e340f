// Conversions between wide texts and UTF-8, through ICU.
#include "wide_text.h"

#include <unicode/unistr.h>

namespace standin {

static_assert(sizeof(wchar_t) == sizeof(UChar32), "wide texts are UTF-32 off Windows");

std::wstring wideFromUtf8(const std::string& text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    std::wstring wide(static_cast<std::size_t>(unicode.countChar32()), L'\0');
    UErrorCode status = U_ZERO_ERROR;
    unicode.toUTF32(reinterpret_cast<UChar32*>(wide.data()), static_cast<int32_t>(wide.size()),
                    status);
    return wide;
}

std::string utf8FromWide(const wchar_t* text) {
    const auto* codePoints = reinterpret_cast<const UChar32*>(text);
    int32_t length = 0;
    while (codePoints[length] != 0) {
        ++length;
    }
    std::string bytes;
    icu::UnicodeString::fromUTF32(codePoints, length).toUTF8String(bytes);
    return bytes;
}

} // namespace standin
