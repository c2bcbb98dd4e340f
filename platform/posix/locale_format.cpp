// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Stand-in for the locale's date and time texts, from ICU's patterns and names.
#include "library_defaults.h"
#include "locale_name.h"
#include "seam_hooks.h"
#include "text_encoder.h"
#include "win32.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The user's locale as POSIX programs take it: LC_ALL, then LC_TIME, then LANG.
std::string userLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

// Formatters and the encoder for one locale name such as "de_DE.UTF-8@euro". They are built
// once and kept, because building them costs far more than formatting.
class LocaleFormatters {
  public:
    explicit LocaleFormatters(const std::string& posixName) : name(posixName) {
        const standin::LocaleMeaning meaning = standin::meaningOfLocaleName(posixName);
        // A name that gives no set, of a locale glibc does not have, is shown in UTF-8.
        const std::string codeset =
            meaning.codeset.empty() && !meaning.explicitCodeset ? "UTF-8" : meaning.codeset;
        encoder = standin::TextEncoder::forCodeset(codeset);
        if (meaning.icuId.empty() || !encoder ||
            !buildFormatters(icu::Locale(meaning.icuId.c_str()), meaning.scriptAsked)) {
            // The portable locale reads as English (United States), in plain ASCII or the set
            // its name gives; so does any name of a locale or set that ICU and glibc lack (or a
            // set that cannot carry a line), as glibc falls back to C for a locale it lacks.
            buildFormatters(icu::Locale("en_US"), "");
            if (!meaning.explicitCodeset || !encoder) {
                encoder = standin::TextEncoder::forCodeset("US-ASCII");
            }
        }
    }

    const std::string name;
    std::unique_ptr<icu::DateFormat> date;
    std::unique_ptr<icu::DateFormat> time;

    // The text in the locale's character set; no-break spaces become plain spaces, as a console
    // of any set can show those.
    std::string encode(icu::UnicodeString text) const {
        text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), " ");
        text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x00A0)), " ");
        return encoder->encode(text);
    }

  private:
    // False for a locale ICU cannot take (bogus: a language of more than eight letters, say) or
    // has no data for, whose formatters would fall back to the root or the default locale, and
    // for a script asked for that the locale's data does not have.
    bool buildFormatters(const icu::Locale& locale, const std::string& scriptAsked) {
        if (locale.isBogus()) {
            return false;
        }
        date.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
        time.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
        if (date == nullptr) {
            return false;
        }
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale found = date->getLocale(ULOC_VALID_LOCALE, status);
        return std::strcmp(found.getLanguage(), locale.getLanguage()) == 0 &&
               (scriptAsked.empty() || scriptOf(found) == scriptAsked);
    }

    // The locale's script, written or the one its language is written in by default.
    static std::string scriptOf(const icu::Locale& locale) {
        icu::Locale likely(locale);
        UErrorCode status = U_ZERO_ERROR;
        likely.addLikelySubtags(status);
        return U_SUCCESS(status) ? likely.getScript() : locale.getScript();
    }

    std::unique_ptr<standin::TextEncoder> encoder;
};

const LocaleFormatters& formattersForUser() {
    standin::chooseLibraryDefaults();
    static std::unique_ptr<LocaleFormatters> cached;
    const std::string name = userLocaleName();
    if (!cached || cached->name != name) {
        cached = std::make_unique<LocaleFormatters>(name);
    }
    return *cached;
}

bool isLeapYear(unsigned year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Windows accepts the years of its FILETIME range, 1601 to 30827.
bool isValidDate(const SYSTEMTIME& date) {
    static const unsigned monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.wYear < 1601 || date.wYear > 30827 || date.wMonth < 1 || date.wMonth > 12) {
        return false;
    }
    const unsigned length =
        monthLengths[date.wMonth - 1] + (date.wMonth == 2 && isLeapYear(date.wYear) ? 1 : 0);
    return date.wDay >= 1 && date.wDay <= length;
}

bool isValidTime(const SYSTEMTIME& time) {
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// The midnight that starts the stamp's day, in milliseconds since 1970-01-01 in the proleptic
// Gregorian calendar, with no zone applied.
UDate dayStart(const SYSTEMTIME& stamp) {
    const long long month = stamp.wMonth;
    const long long year = static_cast<long long>(stamp.wYear) - (month <= 2 ? 1 : 0);
    const long long era = year / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear =
        (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + stamp.wDay - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<UDate>((era * 146097 + dayOfEra - 719468) * 86400000LL);
}

// The time of day alone, on 1970-01-01; the date fields play no part in it.
UDate timeOfDay(const SYSTEMTIME& stamp) {
    return static_cast<UDate>(((stamp.wHour * 60LL + stamp.wMinute) * 60 + stamp.wSecond) * 1000 +
                              stamp.wMilliseconds);
}

enum class Part { Date, Time };

// The shared body of both calls: checks, formats and copies the text with the Win32 contract
// (0 and the last error on failure, the buffer untouched then; size 0 asks for the length).
int formatPart(Part part, LCID locale, const SYSTEMTIME* stamp, LPCSTR picture, LPSTR text,
               int size) {
    if (locale != LOCALE_USER_DEFAULT || stamp == nullptr || picture != nullptr || size < 0 ||
        (size > 0 && text == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (part == Part::Date ? !isValidDate(*stamp) : !isValidTime(*stamp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static std::mutex cacheLock;
    std::string formatted;
    {
        const std::lock_guard<std::mutex> hold(cacheLock);
        const LocaleFormatters& formatters = formattersForUser();
        const icu::DateFormat* format =
            part == Part::Date ? formatters.date.get() : formatters.time.get();
        if (format == nullptr) {
            // GCOVR_EXCL_START: ICU makes en_US's formats, short of memory
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
            // GCOVR_EXCL_STOP
        }
        icu::UnicodeString unicode;
        format->format(part == Part::Date ? dayStart(*stamp) : timeOfDay(*stamp), unicode);
        formatted = formatters.encode(unicode);
    }
    const int needed = static_cast<int>(formatted.size()) + 1;
    if (size == 0) {
        return needed;
    }
    if (needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(text, formatted.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

} // namespace

// Fails with ERROR_INVALID_FLAGS unless flags is DATE_LONGDATE (with or without
// LOCALE_USE_CP_ACP, which changes nothing here: the stand-in's ANSI code page is the locale's own
// character set), ERROR_INVALID_PARAMETER for a date outside the Gregorian calendar or
// Windows' years, a picture or another locale, and ERROR_INSUFFICIENT_BUFFER when the text and its
// NUL do not fit.
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR text,
                   int size) {
    if (seam::injectedFailure(seam::Call::GetDateFormatA)) {
        return seam::failedResult<seam::Call::GetDateFormatA>();
    }
    if ((flags & ~LOCALE_USE_CP_ACP) != DATE_LONGDATE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    return formatPart(Part::Date, locale, date, format, text, size);
}

// Fails with ERROR_INVALID_FLAGS unless flags is 0 or LOCALE_USE_CP_ACP, ERROR_INVALID_PARAMETER
// for a time of day out of range (the date fields are not looked at), and
// ERROR_INSUFFICIENT_BUFFER as above.
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR text,
                   int size) {
    if (seam::injectedFailure(seam::Call::GetTimeFormatA)) {
        return seam::failedResult<seam::Call::GetTimeFormatA>();
    }
    if ((flags & ~LOCALE_USE_CP_ACP) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    return formatPart(Part::Time, locale, time, format, text, size);
}
