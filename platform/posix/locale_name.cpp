// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Reading a POSIX locale name as glibc reads it, for ICU.
#include "locale_name.h"

#include <unicode/locid.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iterator>
#include <langinfo.h>
#include <locale.h>
#include <sstream>
#include <strings.h>

namespace standin {
namespace {

// glibc's own alias table, read where glibc reads it, so that a name means to this program what
// it means to every other program on the machine; without the file (Debian's locales package),
// glibc resolves no alias either. Names are compared without regard to case, as glibc does.
constexpr char aliasFile[] = "/usr/share/locale/locale.alias";

std::string expandAlias(const std::string& name) {
    std::ifstream aliases(aliasFile);
    std::string line;
    while (std::getline(aliases, line)) {
        std::istringstream fields(line);
        std::string alias;
        std::string value;
        if (fields >> alias >> value && alias[0] != '#' &&
            strcasecmp(alias.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return name;
}

// glibc's modifiers that choose a script or a variant; any other (@euro, @abegede) changes
// nothing that a date shows.
struct Modifier {
    const char* name;
    const char* script;
    const char* variant;
};
constexpr Modifier modifiers[] = {
    {"latin", "Latn", ""},   {"cyrillic", "Cyrl", ""},     {"devanagari", "Deva", ""},
    {"iqtelif", "Latn", ""}, {"valencia", "", "VALENCIA"},
};

// A language code as glibc's and ICU's names write it: two or three small letters. glibc finds
// no locale "DE_DE", so neither does this.
bool isLanguageCode(const std::string& text) {
    return text.size() >= 2 && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// language[_Script][_TERRITORY][_VARIANT]: glibc's names, and ICU's with a script or a numeric
// region ("az_Cyrl", "ar_001"); a language code, then short subtags of letters and digits.
bool isLocaleLanguagePart(const std::string& part) {
    std::istringstream subtags(part);
    std::string subtag;
    std::getline(subtags, subtag, '_');
    if (!isLanguageCode(subtag)) {
        return false;
    }
    while (std::getline(subtags, subtag, '_')) {
        if (subtag.empty() || subtag.size() > 8 ||
            !std::all_of(subtag.begin(), subtag.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            })) {
            return false;
        }
    }
    return true;
}

// The character set glibc gives the locale, when glibc has it.
std::string glibcCodeset(const std::string& name) {
    locale_t installed = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
    if (installed == nullptr) {
        return "";
    }
    std::string codeset = nl_langinfo_l(CODESET, installed);
    freelocale(installed);
    return codeset;
}

} // namespace

LocaleMeaning meaningOfLocaleName(const std::string& posixName) {
    LocaleMeaning meaning;
    if (posixName.find('/') != std::string::npos) {
        return meaning; // glibc takes no path for a name
    }
    const std::string name = expandAlias(posixName);
    const std::size_t modifierStart = std::min(name.find('@'), name.size());
    const std::size_t codesetStart = std::min(name.find('.'), modifierStart);
    const std::string languagePart = name.substr(0, codesetStart);
    if (codesetStart < modifierStart) {
        meaning.codeset = name.substr(codesetStart + 1, modifierStart - codesetStart - 1);
        meaning.explicitCodeset = true;
    }
    if (languagePart == "C" || languagePart == "POSIX" || !isLocaleLanguagePart(languagePart)) {
        return meaning;
    }
    if (!meaning.explicitCodeset) {
        meaning.codeset = glibcCodeset(name);
    }
    const std::string modifierName = name.substr(std::min(modifierStart + 1, name.size()));
    const auto* named = std::find_if(
        std::begin(modifiers), std::end(modifiers),
        [&modifierName](const Modifier& modifier) { return modifierName == modifier.name; });
    const Modifier chosen = named != std::end(modifiers) ? *named : Modifier{"", "", ""};
    const icu::Locale canonical = icu::Locale::createCanonical(languagePart.c_str());
    if (canonical.isBogus()) {
        return meaning;
    }
    meaning.scriptAsked = chosen.script;
    const std::string script = *chosen.script != '\0' ? chosen.script : canonical.getScript();
    const std::string country = canonical.getCountry();
    const std::string variant = *chosen.variant != '\0' ? chosen.variant : canonical.getVariant();
    meaning.icuId = canonical.getLanguage();
    meaning.icuId += script.empty() ? "" : "_" + script;
    // A variant keeps its place after an empty territory ("ca__VALENCIA").
    meaning.icuId += country.empty() && variant.empty() ? "" : "_" + country;
    meaning.icuId += variant.empty() ? "" : "_" + variant;
    return meaning;
}

} // namespace standin
