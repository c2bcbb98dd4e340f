// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Wide texts of the W calls (UTF-32 here) to and from the bytes of POSIX paths.
#pragma once

#include <string>

namespace standin {

// A path's bytes are UTF-8 by convention only: a folder named in Latin-1 holds bytes that are not
// UTF-8. Each such byte becomes a lone surrogate, U+DC80 to U+DCFF, and turns back into the same
// byte, as Python's "surrogateescape" does, so that any path survives the round trip.
std::wstring wideFromPathBytes(const std::string& bytes);
std::string pathBytesFromWide(const wchar_t* text);

} // namespace standin
