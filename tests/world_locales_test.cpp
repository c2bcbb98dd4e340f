// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Every locale that ICU knows, each on the date whose long form is its longest of a year: the
// report shows that date in full, however many bytes its script needs in UTF-8.
#include "StatisticsReport.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

struct LongestDate {
    SYSTEMTIME day{};
    std::string text; // UTF-8, with no-break spaces as plain spaces, as the box shows them
};

std::string boxText(icu::UnicodeString text) {
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), " ");
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x00A0)), " ");
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
}

// ICU's own full date for each day of 2027 in the locale, the longest kept.
LongestDate longestDateOf(const icu::Locale& locale) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("UTC"), status);
    LongestDate longest;
    for (int month = 0; month < 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
            calendar.clear();
            calendar.set(2027, month, day);
            if (calendar.get(UCAL_MONTH, status) != month) {
                break;
            }
            icu::UnicodeString text;
            format->format(calendar.getTime(status), text);
            std::string bytes = boxText(text);
            if (bytes.size() > longest.text.size()) {
                longest.text = std::move(bytes);
                longest.day =
                    stamp(2027, static_cast<WORD>(month + 1), static_cast<WORD>(day), 13, 44, 15);
            }
        }
    }
    EXPECT_TRUE(U_SUCCESS(status)) << locale.getName();
    return longest;
}

TEST(WorldLocales, EveryLocalesLongestLongDateShowsInFull) {
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    ASSERT_GT(count, 500);
    int longerThanTheBuffer = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = std::string(locales[i].getName()) + ".UTF-8";
        const LongestDate longest = longestDateOf(locales[i]);
        longerThanTheBuffer += longest.text.size() > 79 ? 1 : 0;
        const ScopedLocale locale(name.c_str());
        std::ostringstream out;
        writeTimestamp(out, longest.day);
        EXPECT_EQ(out.str().substr(0, longest.text.size() + 2), longest.text + "  ") << name;
    }
    // The point of the sweep: some dates do not fit the locale calls' 80-byte buffer.
    EXPECT_GT(longerThanTheBuffer, 10);
}

} // namespace
