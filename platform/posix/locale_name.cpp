// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Reading a POSIX locale name as glibc reads it, for ICU.
#include "locale_name.h"

#include <unicode/locid.h>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <iterator>
#include <string_view>

namespace standin {
namespace {

// glibc's own alias table, read where glibc reads it, so that a name means to this program what
// it means to every other program on the machine; without the file (Debian's locales package),
// glibc resolves no alias either. Names are compared without regard to case, as glibc does.
constexpr char aliasFile[] = "/usr/share/locale/locale.alias";

// The whole table in one piece, empty when it cannot be read or is no regular file (a FIFO is
// never waited on). Read with plain calls: a stream per line cost the run more than all of its
// own work besides the dates.
std::string aliasTable() {
    std::string table;
    const int descriptor = ::open(aliasFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor == -1) {
        return table;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return table;
    }
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(descriptor, chunk, sizeof chunk)) > 0) {
        table.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return table;
}

// The white space that separates a line's fields, as glibc's isspace has it in the C locale; the
// line feed ends the line.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The line's next field, which is then taken off the line; empty at the line's end.
std::string_view takeField(std::string_view& line) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) {
        ++end;
    }
    const std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

// A line of the table is an alias and what it stands for, separated by white space; anything
// after those is ignored, and a line whose first field starts with '#' is a comment. The first
// line that names the alias counts. "C" and "POSIX" are never aliases: glibc takes them as they
// are before it looks at the table.
std::string expandAlias(const std::string& name) {
    if (name == "C" || name == "POSIX") {
        return name;
    }
    const std::string table = aliasTable();
    std::string_view rest = table;
    while (!rest.empty()) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
        const std::string_view alias = takeField(line);
        if (alias.empty() || alias[0] == '#') {
            continue;
        }
        const std::string_view value = takeField(line);
        if (!value.empty() && alias.size() == name.size() &&
            ::strncasecmp(alias.data(), name.c_str(), alias.size()) == 0) {
            return std::string(value);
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
bool isLanguageCode(std::string_view text) {
    return text.size() >= 2 && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// language[_Script][_TERRITORY][_VARIANT]: glibc's names, and ICU's with a script or a numeric
// region ("az_Cyrl", "ar_001"); a language code, then short subtags of letters and digits. One
// '_' at the very end adds no subtag ("de_" is "de").
bool isLocaleLanguagePart(std::string_view part) {
    const std::size_t languageEnd = std::min(part.find('_'), part.size());
    if (!isLanguageCode(part.substr(0, languageEnd))) {
        return false;
    }
    for (std::size_t start = languageEnd + 1; start < part.size();) {
        const std::size_t end = std::min(part.find('_', start), part.size());
        const std::string_view subtag = part.substr(start, end - start);
        if (subtag.empty() || subtag.size() > 8 ||
            !std::all_of(subtag.begin(), subtag.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            })) {
            return false;
        }
        start = end + 1;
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
