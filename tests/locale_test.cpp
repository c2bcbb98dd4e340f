// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The locale date and time calls, as the report uses them: the same cases against our stand-in
// and, under wine, against the real calls.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#ifndef _WIN32
#include "posix/locale_name.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#endif

namespace {

constexpr DWORD sentinel = 0xDEADBEEF;

struct Formatted {
    int result;
    DWORD lastError;
    std::string text; // the buffer after the call
};

using FormatCall = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

Formatted format(FormatCall call, DWORD flags, const SYSTEMTIME& time, int size = 80) {
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    SetLastError(sentinel);
    const int result = call(LOCALE_USER_DEFAULT, flags, &time, nullptr, buffer, size);
    return Formatted{result, GetLastError(), buffer};
}

// With the flags that the report passes.
Formatted longDate(const SYSTEMTIME& time, int size = 80) {
    return format(GetDateFormatA, DATE_LONGDATE | LOCALE_USE_CP_ACP, time, size);
}
Formatted timeOfDay(const SYSTEMTIME& time, int size = 80) {
    return format(GetTimeFormatA, LOCALE_USE_CP_ACP, time, size);
}

const std::string untouched(79, '#');

class EnglishLocale : public ::testing::Test {
    ScopedLocale locale{"C"};
};

struct TextCase {
    SYSTEMTIME time;
    const char* date;
    const char* timeOfDay;
};

TEST_F(EnglishLocale, WritesUsEnglishLongDateAndTime) {
    const TextCase cases[] = {
        {stamp(2026, 12, 15, 13, 44, 15), "Tuesday, December 15, 2026", "1:44:15 PM"},
        {stamp(2026, 1, 1, 0, 0, 0), "Thursday, January 1, 2026", "12:00:00 AM"},
        {stamp(2024, 2, 29, 12, 0, 59), "Thursday, February 29, 2024", "12:00:59 PM"},
        // After the end of February of a century year that is no leap year.
        {stamp(2100, 3, 1, 6, 30, 0), "Monday, March 1, 2100", "6:30:00 AM"},
        {stamp(1601, 1, 1, 23, 59, 59, 999), "Monday, January 1, 1601", "11:59:59 PM"},
        {stamp(9999, 12, 31, 9, 5, 7), "Friday, December 31, 9999", "9:05:07 AM"},
        // The last day Windows can hold.
        {stamp(30827, 12, 31, 23, 59, 59, 999), "Friday, December 31, 30827", "11:59:59 PM"},
        // The stored day of the week is ignored; the date decides it.
        {stamp(2026, 12, 15, 1, 1, 1, 0, 6), "Tuesday, December 15, 2026", "1:01:01 AM"},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const TextCase& c = cases[row];
        const Formatted date = longDate(c.time);
        EXPECT_EQ(date.text, c.date) << "row " << row;
        EXPECT_EQ(date.result, static_cast<int>(std::strlen(c.date)) + 1) << "row " << row;
        EXPECT_EQ(date.lastError, sentinel) << "row " << row;
        const Formatted time = timeOfDay(c.time);
        EXPECT_EQ(time.text, c.timeOfDay) << "row " << row;
        EXPECT_EQ(time.result, static_cast<int>(std::strlen(c.timeOfDay)) + 1) << "row " << row;
        EXPECT_EQ(time.lastError, sentinel) << "row " << row;
    }
}

TEST_F(EnglishLocale, RejectsDatesOutOfRangeAndLeavesTheBuffer) {
    const SYSTEMTIME badDates[] = {
        stamp(2026, 13, 15), stamp(2026, 0, 15), stamp(2026, 2, 30),
        stamp(2026, 4, 31),  stamp(0, 1, 1),     stamp(1600, 12, 31),
        stamp(2026, 12, 32), stamp(30828, 1, 1), stamp(2025, 2, 29), // wine accepts the last two
    };
    for (std::size_t row = 0; row < std::size(badDates); ++row) {
        const Formatted date = longDate(badDates[row]);
        if (badDates[row].wYear == 30828 ||
            (badDates[row].wMonth == 2 && badDates[row].wDay == 29)) {
            EXPECT_TODO_WINE(date.result == 0) << " row " << row;
            continue;
        }
        EXPECT_EQ(date.result, 0) << "row " << row;
        EXPECT_EQ(date.lastError, ERROR_INVALID_PARAMETER) << "row " << row;
        EXPECT_EQ(date.text, untouched) << "row " << row;
        // The time of day does not depend on the date.
        EXPECT_NE(timeOfDay(badDates[row]).result, 0) << "row " << row;
    }
}

// For every month its last day is a date and the day after is not, with February under the leap
// year rules: every fourth year, but not a century unless it divides by 400.
TEST_F(EnglishLocale, KnowsTheLengthOfEveryMonth) {
    static const char* const monthNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    struct MonthEnd {
        WORD year;
        WORD month;
        WORD lastDay;
        bool wineAcceptsDayAfter; // known difference: wine takes 29 February of a common year
    };
    const MonthEnd rows[] = {
        {2026, 1, 31, false}, {2026, 2, 28, true},   {2026, 3, 31, false},  {2026, 4, 30, false},
        {2026, 5, 31, false}, {2026, 6, 30, false},  {2026, 7, 31, false},  {2026, 8, 31, false},
        {2026, 9, 30, false}, {2026, 10, 31, false}, {2026, 11, 30, false}, {2026, 12, 31, false},
        {2024, 2, 29, false}, {1900, 2, 28, true},   {2000, 2, 29, false},  {2100, 2, 28, true},
        {2400, 2, 29, false},
    };
    for (const MonthEnd& row : rows) {
        const std::string name = std::string(monthNames[row.month - 1]) + " " +
                                 std::to_string(row.lastDay) + ", " + std::to_string(row.year);
        const Formatted last = longDate(stamp(row.year, row.month, row.lastDay));
        EXPECT_NE(last.result, 0) << name;
        EXPECT_NE(last.text.find(name), std::string::npos) << name << ": " << last.text;
        const Formatted after = longDate(stamp(row.year, row.month, row.lastDay + 1));
        if (row.wineAcceptsDayAfter) {
            EXPECT_TODO_WINE(after.result == 0) << " the day after " << name;
            continue;
        }
        EXPECT_EQ(after.result, 0) << "the day after " << name << ": " << after.text;
        EXPECT_EQ(after.lastError, ERROR_INVALID_PARAMETER) << "the day after " << name;
    }
}

TEST_F(EnglishLocale, RejectsTimesOutOfRangeAndLeavesTheBuffer) {
    const SYSTEMTIME badTimes[] = {
        stamp(2026, 1, 1, 24, 0, 0),   stamp(2026, 1, 1, 23, 60, 0),
        stamp(2026, 1, 1, 23, 0, 60),  stamp(2026, 1, 1, 23, 0, 0, 1000),
        stamp(2026, 1, 1, 25, 61, 61),
    };
    for (std::size_t row = 0; row < std::size(badTimes); ++row) {
        const Formatted time = timeOfDay(badTimes[row]);
        EXPECT_EQ(time.result, 0) << "row " << row;
        EXPECT_EQ(time.lastError, ERROR_INVALID_PARAMETER) << "row " << row;
        EXPECT_EQ(time.text, untouched) << "row " << row;
        EXPECT_NE(longDate(badTimes[row]).result, 0) << "row " << row;
    }
}

TEST_F(EnglishLocale, ReportsInsufficientBuffer) {
    const SYSTEMTIME time = stamp(2026, 12, 15, 13, 44, 15);
    // "Tuesday, December 15, 2026" needs 27 bytes with its NUL.
    const Formatted tooSmall = longDate(time, 26);
    EXPECT_EQ(tooSmall.result, 0);
    EXPECT_EQ(tooSmall.lastError, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(longDate(time, 27).text, "Tuesday, December 15, 2026");

    const Formatted timeTooSmall = timeOfDay(time, 10);
    EXPECT_EQ(timeTooSmall.result, 0);
    EXPECT_EQ(timeTooSmall.lastError, ERROR_INSUFFICIENT_BUFFER);
    // Wine fills the buffer with a cut-off, unterminated text.
    EXPECT_TODO_WINE(tooSmall.text == untouched);
    EXPECT_TODO_WINE(timeTooSmall.text == untouched);
}

// A negative size, or a size without a buffer, is refused, as on Windows. The stand-in refuses
// what the program never passes, too: another locale, a picture, no date.
TEST_F(EnglishLocale, RefusesArgumentsItDoesNotTake) {
    const SYSTEMTIME time = stamp(2026, 12, 15, 13, 44, 15);
    char buffer[80];
    const struct {
        const char* name;
        LCID locale;
        const SYSTEMTIME* stamp;
        const char* picture;
        char* text;
        int size;
        bool standInOnly;
    } rows[] = {
        {"negative size", LOCALE_USER_DEFAULT, &time, nullptr, buffer, -1, false},
        {"size without a buffer", LOCALE_USER_DEFAULT, &time, nullptr, nullptr, 10, false},
        {"size one without a buffer", LOCALE_USER_DEFAULT, &time, nullptr, nullptr, 1, false},
        {"another locale", 0x0409, &time, nullptr, buffer, sizeof buffer, true},
        {"a picture", LOCALE_USER_DEFAULT, &time, "yyyy", buffer, sizeof buffer, true},
        {"no date", LOCALE_USER_DEFAULT, nullptr, nullptr, buffer, sizeof buffer, true},
    };
    for (const auto& row : rows) {
        if (row.standInOnly && underWine()) {
            continue;
        }
        for (const bool date : {true, false}) {
            std::memcpy(buffer, untouched.c_str(), untouched.size() + 1);
            SetLastError(sentinel);
            const int result = date ? GetDateFormatA(row.locale, DATE_LONGDATE | LOCALE_USE_CP_ACP,
                                                     row.stamp, row.picture, row.text, row.size)
                                    : GetTimeFormatA(row.locale, LOCALE_USE_CP_ACP, row.stamp,
                                                     row.picture, row.text, row.size);
            EXPECT_EQ(result, 0) << row.name << (date ? ", date" : ", time");
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << row.name;
            EXPECT_EQ(std::string(buffer), untouched) << row.name;
        }
    }
}

#ifndef _WIN32
// The stand-in takes only the flags the report passes (and LOCALE_USE_CP_ACP, or not): others are
// refused with ERROR_INVALID_FLAGS, the buffer untouched. Windows takes more of them.
TEST_F(EnglishLocale, RefusesFlagsItDoesNotTake) {
    const SYSTEMTIME time = stamp(2026, 12, 15, 13, 44, 15);
    const struct {
        const char* name;
        FormatCall call;
        DWORD flags;
    } rows[] = {
        {"a date without DATE_LONGDATE", GetDateFormatA, LOCALE_USE_CP_ACP},
        {"a date with DATE_SHORTDATE too", GetDateFormatA, DATE_LONGDATE | 0x1},
        {"a time with TIME_NOSECONDS", GetTimeFormatA, LOCALE_USE_CP_ACP | 0x2},
    };
    for (const auto& row : rows) {
        const Formatted refused = format(row.call, row.flags, time);
        EXPECT_EQ(refused.result, 0) << row.name;
        EXPECT_EQ(refused.lastError, ERROR_INVALID_FLAGS) << row.name;
        EXPECT_EQ(refused.text, untouched) << row.name;
    }
}
#endif

TEST_F(EnglishLocale, SizeZeroAsksForTheLength) {
    const SYSTEMTIME time = stamp(2026, 12, 15, 13, 44, 15);
    SetLastError(sentinel);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE | LOCALE_USE_CP_ACP, &time, nullptr,
                             nullptr, 0),
              27);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_USE_CP_ACP, &time, nullptr, nullptr, 0),
              11);
    EXPECT_EQ(GetLastError(), sentinel);
}

#ifndef _WIN32
// The stand-in takes the user's locale from the environment, as POSIX programs do.

struct LocaleCase {
    const char* environment;
    const char* date;
    const char* timeOfDay;
};

// Each row's locale name, as LC_ALL, gives its date and time of `time`.
template <std::size_t rows>
void expectEachLocalesTexts(const SYSTEMTIME& time, const LocaleCase (&cases)[rows]) {
    for (const LocaleCase& c : cases) {
        const ScopedLocale locale(c.environment);
        EXPECT_EQ(longDate(time).text, c.date) << c.environment;
        EXPECT_EQ(timeOfDay(time).text, c.timeOfDay) << c.environment;
    }
}

TEST(UserLocale, FollowsTheEnvironmentInTheLocalesOrderAndWords) {
    const SYSTEMTIME time = stamp(2026, 3, 5, 13, 4, 15);
    const LocaleCase cases[] = {
        {"C", "Thursday, March 5, 2026", "1:04:15 PM"},
        {"POSIX", "Thursday, March 5, 2026", "1:04:15 PM"},
        {"C.UTF-8", "Thursday, March 5, 2026", "1:04:15 PM"},
        {"en_US.UTF-8", "Thursday, March 5, 2026", "1:04:15 PM"},
        {"de_DE.UTF-8", "Donnerstag, 5. M\xC3\xA4rz 2026", "13:04:15"},
        {"de_DE.ISO-8859-1", "Donnerstag, 5. M\xE4rz 2026", "13:04:15"},
        {"de_DE.UTF-8@euro", "Donnerstag, 5. M\xC3\xA4rz 2026", "13:04:15"},
        {"fr_FR.UTF-8", "jeudi 5 mars 2026", "13:04:15"},
        {"en_GB.UTF-8", "Thursday, 5 March 2026", "13:04:15"},
        // A set that cannot show a character gets '?', never a control character.
        {"de_DE.US-ASCII", "Donnerstag, 5. M?rz 2026", "13:04:15"},
    };
    expectEachLocalesTexts(time, cases);
}

TEST(UserLocale, LcAllOverridesLcTimeWhichOverridesLang) {
    const SYSTEMTIME time = stamp(2026, 3, 5, 13, 4, 15);
    const char* saved[3];
    const char* names[3] = {"LC_ALL", "LC_TIME", "LANG"};
    std::string values[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        values[i] = saved[i] != nullptr ? saved[i] : "";
    }
    unsetenv("LC_ALL");
    setenv("LC_TIME", "de_DE.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(timeOfDay(time).text, "13:04:15");
    EXPECT_EQ(longDate(time).text, "Donnerstag, 5. M\xC3\xA4rz 2026");
    unsetenv("LC_TIME");
    EXPECT_EQ(longDate(time).text, "jeudi 5 mars 2026");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(longDate(time).text, "Thursday, March 5, 2026");
    // An empty value counts as none; with none at all, the portable locale.
    setenv("LC_ALL", "", 1);
    setenv("LC_TIME", "", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(longDate(time).text, "Donnerstag, 5. M\xC3\xA4rz 2026");
    setenv("LANG", "", 1);
    EXPECT_EQ(longDate(time).text, "Thursday, March 5, 2026");
    EXPECT_EQ(timeOfDay(time).text, "1:04:15 PM");
    for (const char* name : names) {
        unsetenv(name);
    }
    EXPECT_EQ(longDate(time).text, "Thursday, March 5, 2026");
    for (int i = 0; i < 3; ++i) {
        if (saved[i] != nullptr) {
            setenv(names[i], values[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

// ICU separates AM/PM with a narrow no-break space, which an ASCII console cannot show and which
// Windows does not write; the stand-in gives a plain space in every character set.
TEST(UserLocale, SeparatesAmPmWithAPlainSpace) {
    const SYSTEMTIME time = stamp(2026, 12, 15, 13, 44, 15);
    for (const char* environment : {"C", "C.UTF-8", "en_US.UTF-8", "en_US.ISO-8859-1"}) {
        const ScopedLocale locale(environment);
        EXPECT_EQ(timeOfDay(time).text, "1:44:15 PM") << environment;
    }
}
// What ICU itself writes for `time` in the locale `icuId` (its full date and medium time, in
// UTC, no-break spaces as plain spaces), in the set `codeset` as iconv converts to it: the texts
// a name that means that locale must give. They come from the ICU the test runs against, as each
// ICU release words some dates otherwise (Catalan's "de 2026" became "del 2026", Quechua's
// 24-hour time a 12-hour one), so that the test checks the locale, pattern and set the program
// chose rather than one release's data.
struct Texts {
    std::string date;
    std::string timeOfDay;
};

std::string inSet(const icu::UnicodeString& text, const char* codeset) {
    icu::UnicodeString plain(text);
    plain.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), " ");
    plain.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x00A0)), " ");
    std::string utf8;
    plain.toUTF8String(utf8);
    iconv_t converter = iconv_open(codeset, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv has no set " << codeset;
        return "";
    }
    std::string converted(utf8.size() * 4, '\0');
    char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    char* out = converted.data();
    std::size_t outLeft = converted.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << codeset << " cannot carry " << utf8;
    converted.resize(converted.size() - outLeft);
    return converted;
}

Texts icuTexts(const char* icuId, const char* codeset, const SYSTEMTIME& time) {
    const icu::Locale locale(icuId);
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("UTC"), locale, status);
    calendar.clear();
    calendar.set(time.wYear, time.wMonth - 1, time.wDay, time.wHour, time.wMinute, time.wSecond);
    const UDate moment = calendar.getTime(status);
    EXPECT_TRUE(U_SUCCESS(status)) << icuId;
    Texts texts;
    icu::UnicodeString text;
    for (auto [style, kind, result] :
         {std::tuple{icu::DateFormat::kFull, 'd', &texts.date},
          std::tuple{icu::DateFormat::kMedium, 't', &texts.timeOfDay}}) {
        std::unique_ptr<icu::DateFormat> format(
            kind == 'd' ? icu::DateFormat::createDateInstance(style, locale)
                        : icu::DateFormat::createTimeInstance(style, locale));
        format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
        text.remove();
        *result = inSet(format->format(moment, text), codeset);
    }
    return texts;
}

// A name means what glibc means by it: its alias in glibc's table, its modifier's script or
// variant, ICU's code for an old or macro-language code, and its character set through ICU or,
// where only glibc has one, iconv.
TEST(UserLocale, ReadsANameAsGlibcDoes) {
    const SYSTEMTIME time = stamp(2026, 3, 5, 13, 4, 15);
    const Texts english = icuTexts("en_US", "US-ASCII", time);
    // The oracle is ICU's own wording: it must agree with the texts known for a stable locale.
    ASSERT_EQ(english.date, "Thursday, March 5, 2026");
    ASSERT_EQ(english.timeOfDay, "1:04:15 PM");
    const struct {
        const char* environment;
        const char* icuLocale; // the locale the name means
        const char* codeset;   // the set it is shown in
    } rows[] = {
        // Modifiers: a script, a variant, or nothing.
        {"sr_RS@latin", "sr_Latn_RS", "UTF-8"},
        {"sr_RS", "sr_Cyrl_RS", "UTF-8"},
        {"uz_UZ@cyrillic", "uz_Cyrl_UZ", "UTF-8"},
        {"uz_UZ", "uz_Latn_UZ", "UTF-8"},
        {"ks_IN@devanagari", "ks_Deva_IN", "UTF-8"},
        {"ca_ES.UTF-8@valencia", "ca_ES_VALENCIA", "UTF-8"},
        {"de_DE.UTF-8@euro", "de_DE", "UTF-8"},
        // Old and macro-language codes.
        {"tl_PH.UTF-8", "fil_PH", "UTF-8"},
        {"quz_PE", "qu_PE", "UTF-8"},
        {"cmn_TW", "zh_Hant_TW", "UTF-8"},
        {"iw_IL", "he_IL", "UTF-8"},
        // glibc's aliases, in any case, with the set each names.
        {"german", "de_DE", "ISO-8859-1"},
        {"GERMAN", "de_DE", "ISO-8859-1"},
        {"russian", "ru_RU", "KOI8-R"},
        {"ja_JP", "ja_JP", "EUC-JP"},
        // Sets only iconv has, and a set name written as glibc also takes it.
        {"hy_AM.ARMSCII-8", "hy_AM", "ARMSCII-8"},
        {"kk_KZ.RK1048", "kk_KZ", "RK1048"},
        {"de_DE.utf8", "de_DE", "UTF-8"},
        // One '_' at the very end adds no subtag.
        {"de_.UTF-8", "de", "UTF-8"},
        {"sr_RS_@latin", "sr_Latn_RS", "UTF-8"},
    };
    for (const auto& row : rows) {
        const Texts expected = icuTexts(row.icuLocale, row.codeset, time);
        // Each row tells its locale from the portable one it would otherwise fall back to.
        ASSERT_NE(expected.date, english.date) << row.icuLocale;
        const ScopedLocale locale(row.environment);
        EXPECT_EQ(longDate(time).text, expected.date) << row.environment;
        EXPECT_EQ(timeOfDay(time).text, expected.timeOfDay) << row.environment;
    }
}

// A script that ICU has no data for, a name that no table has, a set that cannot carry a line or
// keeps a state between characters, and a set or locale that nobody has: each reads as C. A set
// that lacks a letter shows '?' for it.
TEST(UserLocale, ANameNothingCanShowReadsAsC) {
    const SYSTEMTIME time = stamp(2026, 3, 5, 13, 4, 15);
    const char* const english[] = {"Thursday, March 5, 2026", "1:04:15 PM"};
    const LocaleCase cases[] = {
        {"be_BY@latin", english[0], english[1]},
        {"tt_RU@iqtelif", english[0], english[1]},
        {"vexmoorish", english[0], english[1]},
        {"de_ABCDEFGHI.UTF-8", english[0], english[1]}, // a subtag of more than eight
        {"DE_DE.UTF-8", english[0], english[1]},        // glibc's names are case-sensitive
        {"ckb.SCSU", english[0], english[1]},
        {"ja_JP.ISO-2022-JP", english[0], english[1]},
        {"ja_JP.ISO-2022-JP-3", english[0], english[1]}, // stateful, and only iconv has it
        {"th_TH.UTF-16", english[0], english[1]},
        {"de_DE.IBM037", english[0], english[1]},
        {"de_DE.NO-SUCH-SET", english[0], english[1]},
        {"de_DE.", english[0], english[1]},
        {"ru_RU.ARMSCII-8", "???????, 5 ????? 2026 ?.", "13:04:15"}, // letters the set lacks
        {"hy_AM.EUC-JP", "2026 ?. ????? 5, ?????????", "13:04:15"},  // and an ICU set
    };
    expectEachLocalesTexts(time, cases);
}

// ICU takes a default locale from the environment the first time it is used, and a name it
// cannot read (too long, or of characters no locale has) leaves some ICU releases with none. Each
// name is tried in a process of its own, whose first use of ICU meets it: the program shows the
// portable locale's texts and lives.
TEST(UserLocaleDeathTest, ANameIcuCannotReadLeavesThePortableLocale) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SYSTEMTIME time = stamp(2026, 3, 5, 13, 4, 15);
    const std::string names[] = {
        "abcdefghijkl",
        std::string(300, 'x'),
        "en_US.UTF-8@" + std::string(200, 'e'),
        "en_US_" + std::string(100, 'Z'),
        "\x01\x7f\xff",
        "=;#!",
    };
    for (const std::string& name : names) {
        const ScopedLocale locale(name.c_str());
        EXPECT_EXIT(
            {
                const bool english = longDate(time).text == "Thursday, March 5, 2026" &&
                                     timeOfDay(time).text == "1:04:15 PM";
                std::exit(english ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << name;
    }
}

// glibc's alias table read as glibc reads it: an alias and its value, separated by any white
// space, a carriage return included, and anything after them ignored; a line whose first field
// starts with '#' is a comment, a line of one field no alias (the next line's first field is not
// its value); the first line that names an alias, in any case, counts. "C" and "POSIX" stay
// themselves, as glibc takes them before the table.
TEST(UserLocale, ReadsGlibcsAliasTableAsGlibcDoes) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to put a table of its own in glibc's place";
    }
    const std::string table = "# german\tde_DE.UTF-8\n"
                              "#russian ru_RU.UTF-8\n"
                              " \t spaced\t ru_RU.KOI8-R   then words\n"
                              "lonely\n"
                              "de_CH de_CH.ISO-8859-1\n"
                              "Mixed de_DE.UTF-8\n"
                              "mixed fr_FR.UTF-8\n"
                              "C de_DE.UTF-8\n"
                              "POSIX de_DE.UTF-8\n"
                              "returned\tja_JP.eucJP\r\n"
                              "\n"
                              "last th_TH.TIS-620";
    const struct {
        const char* name;
        const char* icuId;
        const char* codeset;
    } rows[] = {
        {"german", "", ""},
        {"#russian", "", ""},
        {"spaced", "ru_RU", "KOI8-R"},
        {"lonely", "", ""},
        {"de_CH", "de_CH", "ISO-8859-1"},
        {"MIXED", "de_DE", "UTF-8"},
        {"C", "", ""},
        {"POSIX", "", ""},
        {"returned", "ja_JP", "eucJP"},
        {"last", "th_TH", "TIS-620"},
    };
    const auto withTheTable = [&] {
        // The table alone in glibc's folder, in a mount namespace of the child's own.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/usr/share/locale", "tmpfs", 0, nullptr) != 0) {
            std::fprintf(stderr, "no folder of its own for the table\n");
            endChild(2);
        }
        writeFile("/usr/share/locale/locale.alias", table);
        if (readFile("/usr/share/locale/locale.alias") != table) {
            std::fprintf(stderr, "the table is not in glibc's place\n");
            endChild(2);
        }
        int wrong = 0;
        for (const auto& row : rows) {
            const standin::LocaleMeaning meaning = standin::meaningOfLocaleName(row.name);
            if (meaning.icuId != row.icuId || meaning.codeset != row.codeset) {
                std::fprintf(stderr, "%s means \"%s\" in \"%s\"\n", row.name, meaning.icuId.c_str(),
                             meaning.codeset.c_str());
                wrong = 1;
            }
        }
        endChild(wrong);
    };
    // endChild: the child must not run the test process's clean-up.
    EXPECT_EXIT(withTheTable(), ::testing::ExitedWithCode(0), "");
}

// An alias table that is no regular file (a FIFO without writer, here) is not read: the name reads
// as one without alias, at once, and nothing of the table is left open.
TEST(UserLocale, AnAliasTableThatIsNoRegularFileIsLeftUnread) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root, to put a FIFO in glibc's place";
    }
    const auto withAFifo = [] {
        alarm(10); // a wait on the FIFO ends the child by a signal
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/usr/share/locale", "tmpfs", 0, nullptr) != 0 ||
            mkfifo("/usr/share/locale/locale.alias", 0644) != 0) {
            std::fprintf(stderr, "no FIFO in the table's place\n");
            endChild(2);
        }
        const auto openDescriptors = [] {
            return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                 std::filesystem::directory_iterator());
        };
        const auto before = openDescriptors();
        const standin::LocaleMeaning meaning = standin::meaningOfLocaleName("german");
        endChild(meaning.icuId.empty() && openDescriptors() == before ? 0 : 1);
    };
    EXPECT_EXIT(withAFifo(), ::testing::ExitedWithCode(0), "");
}

// A name without a set is shown in the set glibc gives that locale, where glibc has it, and in
// UTF-8 elsewhere. The test command makes de_DE in ISO-8859-1, as Debian's is, and no de_LU.
TEST(UserLocale, ANameWithoutASetTakesGlibcsSet) {
    const SYSTEMTIME time = stamp(2026, 3, 5, 13, 4, 15);
    const struct {
        const char* name;
        bool installed;
        const char* march;
    } rows[] = {
        {"de_DE", true, "M\xE4rz"},
        {"de_LU", false, "M\xC3\xA4rz"},
    };
    for (const auto& row : rows) {
        locale_t glibcs = newlocale(LC_CTYPE_MASK, row.name, nullptr);
        ASSERT_EQ(glibcs != nullptr, row.installed)
            << row.name << ": the test command makes de_DE (ISO-8859-1) and no de_LU";
        if (glibcs != nullptr) {
            ASSERT_STREQ(nl_langinfo_l(CODESET, glibcs), "ISO-8859-1") << row.name;
            freelocale(glibcs);
        }
        const ScopedLocale locale(row.name);
        EXPECT_EQ(longDate(time).text, std::string("Donnerstag, 5. ") + row.march + " 2026")
            << row.name;
    }
}
#endif

} // namespace
