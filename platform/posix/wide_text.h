// Wide texts of the W calls (UTF-32 here) to and from the UTF-8 of POSIX paths.
#pragma once

#include <string>

namespace standin {

// A byte that is not UTF-8 becomes U+FFFD, as Windows does with a text it cannot decode.
std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const wchar_t* text);

} // namespace standin
