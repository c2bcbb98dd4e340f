// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The report's exact text for a table of records, its structure, and its fallbacks.
#include "StatisticsReport.h"
#include "record_fields.h"
#include "sample_records.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "test_seam.h"
#endif

namespace {

std::string reportOf(RecordImage& image) {
    std::ostringstream out;
    writeStatisticsReport(out, image.as<VXStatistics>());
    return out.str();
}

std::string durationOf(std::uint64_t milliseconds) {
    std::ostringstream out;
    writeDuration(out, milliseconds);
    return out.str();
}

// Every byte 0xFF: the largest counts and TX times, and six timestamps that are set (wDay is not
// 0) but that no locale can render, so their stored numbers are shown.
const char allOnesReport[] =
    "Current statistics from Vexmoor logfile:\n"
    "\n"
    "Last opened time:\t\t65535-65535-65535  65535:65535:65535\n"
    "Last closed time:\t\t65535-65535-65535  65535:65535:65535\n"
    "\n"
    "Longest session's open time:\t65535-65535-65535  65535:65535:65535\n"
    "Longest session's close time:\t65535-65535-65535  65535:65535:65535\n"
    "\n"
    "Shortest session's open time:\t65535-65535-65535  65535:65535:65535\n"
    "Shortest session's close time:\t65535-65535-65535  65535:65535:65535\n"
    "\n"
    "Longest session TX time:\t49 days 17 hours 2 minutes 47 seconds 295 ms\n"
    "Shortest session TX time:\t49 days 17 hours 2 minutes 47 seconds 295 ms\n"
    "\n"
    "Total TX time:\t\t49710 days 6 hours 28 minutes 15 seconds \n"
    "\n"
    "QSO count:\t\t4294967295\n"
    "Gummitumme count:\t4294967295\n"
    "Long speaker timeouts:\t4294967295";

// The report's lines, without the NUL that ends it.
std::vector<std::string> linesOf(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream in(report.substr(0, report.find('\0')));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The index of the report's line for a field; the line count when the report has none.
std::size_t lineOf(const std::vector<std::string>& lines, const RecordField& field) {
    const auto found = std::find_if(lines.begin(), lines.end(), [&field](const std::string& line) {
        return line.compare(0, std::strlen(field.label), field.label) == 0;
    });
    return static_cast<std::size_t>(found - lines.begin());
}

// The report is the text plus its terminating NUL.
std::string withNul(const char* text) {
    return std::string(text) + '\0';
}

class Report : public ::testing::Test {
    ScopedLocale locale{"C"};
};

TEST_F(Report, ShowsExactTextForATableOfRecords) {
    struct Case {
        const char* name;
        RecordImage image;
        const char* expected;
    } cases[] = {
        {"empty record", RecordImage{}, emptyReport},
        {"worked example", workedExample(), workedExampleReport},
        {"all bytes 0xFF", allOnes(), allOnesReport},
        {"first update of a live record", firstUpdate(), firstUpdateReport},
        {"second update of a live record", secondUpdate(), secondUpdateReport},
    };
    for (Case& c : cases) {
        EXPECT_EQ(visible(reportOf(c.image)), visible(withNul(c.expected))) << c.name;
    }
}

// The exact texts above show each line; here the shape, whatever the record holds: a line feed
// between each two of the report's lines, none after the last, and one NUL at the end.
TEST_F(Report, HasItsLinesEndingInOneNul) {
    RecordImage images[] = {RecordImage{}, workedExample(), allOnes(), outOfRangeStamps()};
    for (std::size_t row = 0; row < std::size(images); ++row) {
        const std::string text = reportOf(images[row]);
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                  std::size(reportLines) - 1)
            << "row " << row;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 0) << "row " << row;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\0'), 1) << "row " << row;
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\0') << "row " << row;
        EXPECT_NE(text[text.size() - 2], '\n') << "row " << row;
    }
}

TEST_F(Report, WritesIntoTheProcessWideStream) {
    RecordImage image = workedExample();
    writeStatisticsReport(reportStream, image.as<VXStatistics>());
    const std::string text(reportStream.str());
    reportStream.freeze(false);
    EXPECT_EQ(visible(text), visible(workedExampleReport));
}

// Every field reaches the report, in its own line: each byte of the record changed in turn
// changes that line and no other. A field that the report's table leaves out, or reads in another
// field's place, fails here. The parts of a timestamp its line does not show are left alone.
TEST_F(Report, EachByteOfTheRecordChangesItsFieldsLineAndNoOther) {
    RecordImage base = firstUpdate();
    const std::vector<std::string> baseLines = linesOf(reportOf(base));
    for (const RecordField& field : recordFields) {
        const std::size_t line = lineOf(baseLines, field);
        ASSERT_LT(line, baseLines.size()) << "no line for " << field.name;
        std::size_t bytesChanged = 0;
        for (std::size_t byte = field.offset; byte < field.offset + field.size; ++byte) {
            if (!reachesItsLine(field, byte)) {
                continue;
            }
            RecordImage changed = base;
            changed.bytes[byte] ^= 0x01;
            const std::vector<std::string> lines = linesOf(reportOf(changed));
            ASSERT_EQ(lines.size(), baseLines.size()) << field.name << " byte " << byte;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i] != baseLines[i], i == line)
                    << field.name << " byte " << byte << ", line " << i << ": "
                    << visible(lines[i]);
            }
            ++bytesChanged;
        }
        EXPECT_GT(bytesChanged, 0u) << field.name;
    }
}

// The two updates of a live record differ in every field and so in every line that shows one:
// otherwise a report that mixed them could still equal one of them (the premise of the
// end-to-end tests that no report mixes two records).
TEST_F(Report, TheTwoSampleUpdatesDifferInEveryFieldAndItsLine) {
    RecordImage first = firstUpdate();
    RecordImage second = secondUpdate();
    const std::vector<std::string> firstLines = linesOf(reportOf(first));
    const std::vector<std::string> secondLines = linesOf(reportOf(second));
    for (const RecordField& field : recordFields) {
        bool differs = false;
        for (std::size_t byte = field.offset; byte < field.offset + field.size; ++byte) {
            differs =
                differs || (reachesItsLine(field, byte) && first.bytes[byte] != second.bytes[byte]);
        }
        EXPECT_TRUE(differs) << field.name;
        const std::size_t line = lineOf(firstLines, field);
        ASSERT_LT(line, firstLines.size()) << field.name;
        ASSERT_EQ(lineOf(secondLines, field), line) << field.name;
        EXPECT_NE(firstLines[line], secondLines[line]) << field.name;
    }
}

// The fuzzer's seeds and the benchmark's record are binary files; each holds the record of its
// source, in full (the fuzzer would pad a short one with zeros), and every seed has one.
TEST(RecordFiles, HoldTheRecordsOfTheirSources) {
    std::set<std::string> listed;
    for (const RecordFile& file : recordFiles) {
        const std::string path = hostPath(std::string(VX_SOURCE_DIR) + "/" + file.path);
        const std::string bytes = readFile(path);
        const RecordImage image = file.image();
        EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(image.bytes), recordSize))
            << file.path;
        listed.insert(std::filesystem::path(path).filename().string());
    }
    const std::string seeds = hostPath(std::string(VX_SOURCE_DIR) + "/fuzz/regressions");
    std::size_t seen = 0;
    for (const auto& seed : std::filesystem::directory_iterator(seeds)) {
        EXPECT_EQ(listed.count(seed.path().filename().string()), 1u)
            << seed.path() << " has no source in sample_records.h";
        ++seen;
    }
    EXPECT_GT(seen, 0u);
}

TEST(Duration, SplitsIntoDaysHoursMinutesSecondsAndMilliseconds) {
    const struct {
        std::uint64_t milliseconds;
        const char* written;
    } cases[] = {
        {0, "0"},
        {1, "1 ms"},
        {999, "999 ms"},
        {1000, "1 second "},
        {1500, "1 second 500 ms"},
        {2000, "2 seconds "},
        {60000, "1 minute "},
        {61001, "1 minute 1 second 1 ms"},
        {120000, "2 minutes "},
        {3600000, "1 hour "},
        {7200000, "2 hours "},
        {86400000, "1 day "},
        {172800000, "2 days "},
        {90061001, "1 day 1 hour 1 minute 1 second 1 ms"},
        {86400001, "1 day 1 ms"},
        {4294967295ULL, "49 days 17 hours 2 minutes 47 seconds 295 ms"},
        {4294968000ULL, "49 days 17 hours 2 minutes 48 seconds "},
        {4294967295000ULL, "49710 days 6 hours 28 minutes 15 seconds "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationOf(c.milliseconds), c.written) << c.milliseconds << " ms";
    }
}

// A timestamp is unset exactly when its day is 0; a set one the locale cannot render shows its
// stored numbers instead of the locale's text, for the date and the time apart.
TEST(Timestamp, ShowsTheLocalesTextItsStoredNumbersOrNothing) {
    ScopedLocale locale("C");
    const struct {
        SYSTEMTIME time;
        const char* written;
    } cases[] = {
        // Unset.
        {stamp(0, 0, 0), "N/A"},
        {stamp(2026, 12, 0, 13, 44, 15, 999, 2), "N/A"},
        {stamp(65535, 65535, 0, 65535, 65535, 65535, 65535, 65535), "N/A"},
        // Set even though year or month is 0.
        {stamp(0, 12, 15, 13, 44, 15), "0000-12-15  1:44:15 PM"},
        {stamp(2026, 0, 15, 13, 44, 15), "2026-00-15  1:44:15 PM"},
        {stamp(2026, 12, 15, 13, 44, 15), "Tuesday, December 15, 2026  1:44:15 PM"},
        // Beyond what the locale can render.
        {stamp(2026, 13, 15, 13, 44, 15), "2026-13-15  1:44:15 PM"},
        {stamp(2026, 2, 30, 0, 0, 1), "2026-02-30  12:00:01 AM"},
        {stamp(2026, 12, 15, 25, 61, 61), "Tuesday, December 15, 2026  25:61:61"},
        {stamp(2026, 12, 15, 23, 59, 59, 1000), "Tuesday, December 15, 2026  23:59:59"},
        {stamp(1600, 13, 32, 24, 0, 0), "1600-13-32  24:00:00"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        writeTimestamp(out, c.time);
        EXPECT_EQ(out.str(), c.written) << c.written;
    }
}

#ifndef _WIN32
// A text longer than the buffer is asked for its length and formatted again into a buffer of
// that size; only a locale that still cannot render it leaves the plain numbers. The stand-in is
// made to refuse the 80-byte buffer the way Windows does for an over-long text.
TEST(Timestamp, ShowsATextLongerThanTheBufferInFull) {
    ScopedLocale locale("C");
    const SYSTEMTIME time = stamp(2026, 12, 15, 13, 44, 15);
    const struct {
        const char* name;
        seam::Call call;
        bool once;
        const char* written;
        unsigned calls;
    } rows[] = {
        {"date refused once", seam::Call::GetDateFormatA, true,
         "Tuesday, December 15, 2026  1:44:15 PM", 3},
        {"time refused once", seam::Call::GetTimeFormatA, true,
         "Tuesday, December 15, 2026  1:44:15 PM", 3},
        {"date always refused", seam::Call::GetDateFormatA, false, "2026-12-15  1:44:15 PM", 2},
        {"time always refused", seam::Call::GetTimeFormatA, false,
         "Tuesday, December 15, 2026  13:44:15", 2},
    };
    for (const auto& row : rows) {
        seam::resetSeam();
        seam::failCall(row.call, ERROR_INSUFFICIENT_BUFFER, 1, row.once);
        std::ostringstream out;
        writeTimestamp(out, time);
        EXPECT_EQ(out.str(), row.written) << row.name;
        EXPECT_EQ(seam::callCount(row.call), row.calls) << row.name;
    }
    // A text that fits takes one call each.
    seam::resetSeam();
    std::ostringstream out;
    writeTimestamp(out, time);
    EXPECT_EQ(seam::callCount(seam::Call::GetDateFormatA), 1u);
    EXPECT_EQ(seam::callCount(seam::Call::GetTimeFormatA), 1u);
    seam::resetSeam();
}

// A long date whose formatting into the buffer of the length asked for still fails (the locale
// changed in between, say) leaves the plain numbers, never a cut or empty text.
TEST(Timestamp, ALongDateRefusedAtItsSecondFormattingShowsTheNumbers) {
    ScopedLocale locale("th_TH.UTF-8");
    const SYSTEMTIME time = stamp(2027, 2, 11, 13, 44, 15);
    seam::resetSeam();
    seam::failCall(seam::Call::GetDateFormatA, ERROR_INVALID_PARAMETER, 3, true);
    std::ostringstream out;
    writeTimestamp(out, time);
    EXPECT_EQ(out.str(), "2027-02-11  13:44:15");
    EXPECT_EQ(seam::callCount(seam::Call::GetDateFormatA), 3u);
    seam::resetSeam();
}

// Scripts whose characters take three bytes in UTF-8 write long dates of more than 80 bytes.
TEST(Timestamp, ShowsLongDatesOfEveryScriptInFull) {
    const struct {
        const char* locale;
        const char* written;
    } rows[] = {
        {"th_TH.UTF-8", "วันพฤหัสบดีที่ 11 กุมภาพันธ์ พ.ศ. 2570  13:44:15"},
        {"bo_CN.UTF-8", "2027 ཟླ་བ་གཉིས་པའི་ཚེས་11, གཟའ་ཕུར་བུ་  13:44:15"},
        {"dz_BT.UTF-8", "གཟའ་པ་སངས་, སྤྱི་ལོ་༢༠༢༧ ཟླ་གཉིས་པ་ ཚེས་༡༡  ཆུ་ཚོད་༡:༤༤:༡༥ ཕྱི་ཆ་"},
    };
    for (const auto& row : rows) {
        ScopedLocale locale(row.locale);
        std::ostringstream out;
        writeTimestamp(out, stamp(2027, 2, 11, 13, 44, 15));
        EXPECT_GT(out.str().find("  "), 79u) << row.locale;
        EXPECT_EQ(out.str(), row.written) << row.locale;
    }
}

TEST(ReportLocale, FollowsTheUsersLocale) {
    ScopedLocale locale("de_DE.UTF-8");
    RecordImage image = workedExample();
    const std::string text = reportOf(image);
    EXPECT_NE(text.find("Last opened time:\t\tDienstag, 15. Dezember 2026  13:44:15\n"),
              std::string::npos)
        << visible(text);
    EXPECT_NE(text.find("Longest session's close time:\tDienstag, 1. Dezember 2026  10:03:04\n"),
              std::string::npos)
        << visible(text);
}
#endif

} // namespace
