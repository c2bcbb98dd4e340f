// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// Writes the statistics report: labels, locale timestamps, durations and counters.
#include "StatisticsReport.h"

#include <cstdio>
#include <iterator>
#include <string>

std::strstream reportStream;

namespace {

constexpr std::uint64_t msPerSecond = 1000;
constexpr std::uint64_t msPerMinute = 60 * msPerSecond;
constexpr std::uint64_t msPerHour = 60 * msPerMinute;
constexpr std::uint64_t msPerDay = 24 * msPerHour;

void writePart(std::ostream& out, std::uint32_t count, const char* singular, const char* plural) {
    if (count != 0) {
        out << count << (count < 2 ? singular : plural);
    }
}

using LocaleFormat = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

// Writes the locale's text for the stamp; false, with nothing written, when the locale cannot
// render it. Three-byte characters of UTF-8 (Thai, Tibetan, Bengali, ...) make some long dates
// longer than the buffer: such a text is formatted again into a buffer of the length it needs,
// so that a date that fits costs no further call. The text comes in the ANSI code page, the one
// that the message box reads, whatever the format locale's own.
bool writeLocaleText(std::ostream& out, LocaleFormat format, DWORD flags, const SYSTEMTIME& stamp,
                     char (&buffer)[80]) {
    if (format(LOCALE_USER_DEFAULT, flags, &stamp, nullptr, buffer,
               static_cast<int>(sizeof buffer)) != 0) {
        out << buffer;
        return true;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return false;
    }
    const int needed = format(LOCALE_USER_DEFAULT, flags, &stamp, nullptr, nullptr, 0);
    if (needed <= 0) {
        return false;
    }
    std::string longer(static_cast<std::size_t>(needed), '\0');
    const int written = format(LOCALE_USER_DEFAULT, flags, &stamp, nullptr, longer.data(), needed);
    if (written <= 0) {
        return false;
    }
    longer.resize(static_cast<std::size_t>(written - 1)); // the count includes the NUL
    out << longer;
    return true;
}

} // namespace

void writeDuration(std::ostream& out, std::uint64_t milliseconds) {
    if (milliseconds == 0) {
        out << '0';
        return;
    }
    const auto days = static_cast<std::uint32_t>(milliseconds / msPerDay);
    milliseconds %= msPerDay;
    const auto hours = static_cast<std::uint32_t>(milliseconds / msPerHour);
    milliseconds %= msPerHour;
    const auto minutes = static_cast<std::uint32_t>(milliseconds / msPerMinute);
    milliseconds %= msPerMinute;
    const auto seconds = static_cast<std::uint32_t>(milliseconds / msPerSecond);
    const auto rest = static_cast<std::uint32_t>(milliseconds % msPerSecond);

    writePart(out, days, " day ", " days ");
    writePart(out, hours, " hour ", " hours ");
    writePart(out, minutes, " minute ", " minutes ");
    writePart(out, seconds, " second ", " seconds ");
    if (rest != 0) {
        out << rest << " ms";
    }
}

void writeTimestamp(std::ostream& out, const SYSTEMTIME& stamp) {
    if (stamp.wDay == 0) {
        out << "N/A";
        return;
    }
    // A stored value that the locale cannot render (out of range) shows as plain numbers.
    char text[80];
    if (!writeLocaleText(out, GetDateFormatA, DATE_LONGDATE | LOCALE_USE_CP_ACP, stamp, text)) {
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{stamp.wYear},
                      unsigned{stamp.wMonth}, unsigned{stamp.wDay});
        out << text;
    }
    out << "  ";
    if (!writeLocaleText(out, GetTimeFormatA, LOCALE_USE_CP_ACP, stamp, text)) {
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{stamp.wHour},
                      unsigned{stamp.wMinute}, unsigned{stamp.wSecond});
        out << text;
    }
}

void writeStatisticsReport(std::ostream& out, const VXStatistics& statistics) {
    for (const ReportLine& line : reportLines) {
        if (&line != std::begin(reportLines)) {
            out << '\n';
        }
        out << line.label;
        switch (line.kind) {
        case ReportLine::Text:
            break;
        case ReportLine::Timestamp:
            writeTimestamp(out, line.timestampIn(&statistics));
            break;
        case ReportLine::Milliseconds:
        case ReportLine::Seconds:
            writeDuration(out, line.millisecondsIn(&statistics));
            break;
        case ReportLine::Count:
            out << line.numberIn(&statistics);
            break;
        }
    }
    out << std::ends;
}
