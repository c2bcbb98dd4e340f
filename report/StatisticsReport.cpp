// Writes the statistics report: labels, locale timestamps, durations and counters.
#include "StatisticsReport.h"

#include <cstdio>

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
    // When the locale cannot render the stored value (out of range, or longer than the buffer),
    // the buffer would hold stale text; the plain numbers are shown instead. The text comes in
    // the ANSI code page, the one that the message box reads, whatever the format locale's own.
    char text[80];
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE | LOCALE_USE_CP_ACP, &stamp, nullptr,
                       text, sizeof text) == 0) {
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{stamp.wYear},
                      unsigned{stamp.wMonth}, unsigned{stamp.wDay});
    }
    out << text << "  ";
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_USE_CP_ACP, &stamp, nullptr, text,
                       sizeof text) == 0) {
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{stamp.wHour},
                      unsigned{stamp.wMinute}, unsigned{stamp.wSecond});
    }
    out << text;
}

namespace {

void writeTimestampLine(std::ostream& out, const char* label, const SYSTEMTIME& stamp) {
    out << label;
    writeTimestamp(out, stamp);
    out << std::endl;
}

void writeDurationLine(std::ostream& out, const char* label, std::uint64_t milliseconds) {
    out << label;
    writeDuration(out, milliseconds);
    out << std::endl;
}

} // namespace

void writeStatisticsReport(std::ostream& out, const VXStatistics& statistics) {
    out << "Current statistics from Vexmoor logfile:" << std::endl;
    out << std::endl;
    writeTimestampLine(out, "Last opened time:\t\t", statistics.lastOpened);
    writeTimestampLine(out, "Last closed time:\t\t", statistics.lastClosed);
    out << std::endl;
    writeTimestampLine(out, "Longest session's open time:\t", statistics.longestOpened);
    writeTimestampLine(out, "Longest session's close time:\t", statistics.longestClosed);
    out << std::endl;
    writeTimestampLine(out, "Shortest session's open time:\t", statistics.shortestOpened);
    writeTimestampLine(out, "Shortest session's close time:\t", statistics.shortestClosed);
    out << std::endl;
    writeDurationLine(out, "Longest session TX time:\t", statistics.longestTxMs);
    writeDurationLine(out, "Shortest session TX time:\t", statistics.shortestTxMs);
    out << std::endl;
    writeDurationLine(out, "Total TX time:\t\t",
                      std::uint64_t{statistics.totalTxSeconds} * msPerSecond);
    out << std::endl;
    out << "QSO count:\t\t" << std::uint32_t{statistics.qsoCount} << std::endl;
    out << "Gummitumme count:\t" << std::uint32_t{statistics.gummitummeCount} << std::endl;
    out << "Long speaker timeouts:\t" << std::uint32_t{statistics.longSpeakerTimeouts} << std::ends;
}
