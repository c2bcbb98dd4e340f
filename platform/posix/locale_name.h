// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// What a POSIX locale name, as a Linux user writes it for glibc, means to ICU.
#pragma once

#include <string>

namespace standin {

struct LocaleMeaning {
    // The ICU locale ID ("sr_Latn_RS", "fil_PH", "ca_ES_VALENCIA"); empty for C and POSIX and for
    // any name that names no locale.
    std::string icuId;
    // The character set the text is to be shown in; empty when the name gives none and glibc
    // does not have the locale (the caller's default applies).
    std::string codeset;
    // Whether the codeset was written in the name or its alias.
    bool explicitCodeset = false;
    // A modifier asked for this script ("Latn" for @latin), which the locale's data must have.
    std::string scriptAsked;
};

// As glibc reads the name: an alias of glibc's locale.alias is replaced by what it stands for;
// then language[_territory][.codeset][@modifier], where @latin, @cyrillic, @devanagari and
// @iqtelif choose a script, @valencia a variant, and other modifiers (@euro) nothing. Old and
// macro-language codes (iw, tl, cmn, quz) are canonicalised as ICU canonicalises them.
LocaleMeaning meaningOfLocaleName(const std::string& posixName);

} // namespace standin
