// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// libFuzzer target: any 120 bytes as a statistics record must give a well-formed report.
// Inputs shorter than a record are padded with zeros, longer ones cut.
#include "StatisticsReport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "report invariant broken: %s\n", what);
        std::abort();
    }
}

const char* const labels[19] = {
    "Current statistics from Vexmoor logfile:",
    "",
    "Last opened time:\t\t",
    "Last closed time:\t\t",
    "",
    "Longest session's open time:\t",
    "Longest session's close time:\t",
    "",
    "Shortest session's open time:\t",
    "Shortest session's close time:\t",
    "",
    "Longest session TX time:\t",
    "Shortest session TX time:\t",
    "",
    "Total TX time:\t\t",
    "",
    "QSO count:\t\t",
    "Gummitumme count:\t",
    "Long speaker timeouts:\t",
};

// Adds the parts of a written duration back up to milliseconds.
std::uint64_t durationValue(const std::string& text) {
    if (text == "0") {
        return 0;
    }
    enum Number { Singular, Plural, Either };
    static const struct {
        const char* unit;
        std::uint64_t milliseconds;
        Number number;
    } units[] = {
        {" days ", 86400000, Plural},  {" day ", 86400000, Singular}, {" hours ", 3600000, Plural},
        {" hour ", 3600000, Singular}, {" minutes ", 60000, Plural},  {" minute ", 60000, Singular},
        {" seconds ", 1000, Plural},   {" second ", 1000, Singular},  {" ms", 1, Either}};
    std::uint64_t total = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t digits = at;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            ++digits;
        }
        check(digits > at && text[at] != '0', "a duration part is a number without leading zero");
        const std::uint64_t count = std::stoull(text.substr(at, digits - at));
        bool matched = false;
        for (const auto& unit : units) {
            if (text.compare(digits, std::strlen(unit.unit), unit.unit) == 0) {
                check(unit.number == Either || (unit.number == Plural) == (count >= 2),
                      "singular exactly for 1");
                total += count * unit.milliseconds;
                at = digits + std::strlen(unit.unit);
                matched = true;
                break;
            }
        }
        check(matched, "a duration part has a unit");
    }
    return total;
}

std::uint32_t uint32At(const unsigned char* record, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = value << 8 | record[offset + i];
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    alignas(8) unsigned char record[sizeof(VXStatistics)] = {};
    std::memcpy(record, data, size < sizeof record ? size : sizeof record);

    std::ostringstream out;
    writeStatisticsReport(out, *reinterpret_cast<const VXStatistics*>(record));
    const std::string text = out.str();

    check(!text.empty() && text.back() == '\0', "ends with NUL");
    check(text.find('\0') == text.size() - 1, "one NUL");
    check(text.find('\r') == std::string::npos, "no carriage return");
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        check(c == '\t' || c == '\n' || (c >= 0x20 && c != 0x7F), "no other control character");
    }

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start, text.size() - 1 - start));
    check(lines.size() == 19, "nineteen lines");
    for (std::size_t i = 0; i < 19; ++i) {
        check(lines[i].compare(0, std::strlen(labels[i]), labels[i]) == 0, "label in place");
        if (labels[i][0] == '\0' || i == 0) {
            check(lines[i] == labels[i], "header and blank lines exact");
        }
    }
    for (std::size_t stamp = 0; stamp < 6; ++stamp) {
        const std::size_t line = stamp + 2 + stamp / 2;
        const std::string value = lines[line].substr(std::strlen(labels[line]));
        const bool unset = record[stamp * 16 + 6] == 0 && record[stamp * 16 + 7] == 0;
        check(unset == (value == "N/A"), "N/A exactly for an unset timestamp");
        check(unset || value.find("  ") != std::string::npos, "date and time apart");
    }
    const struct {
        std::size_t line;
        std::uint64_t expected;
    } durations[] = {{11, uint32At(record, 96)},
                     {12, uint32At(record, 100)},
                     {14, std::uint64_t{uint32At(record, 104)} * 1000}};
    for (const auto& duration : durations) {
        const std::string value = lines[duration.line].substr(std::strlen(labels[duration.line]));
        check(durationValue(value) == duration.expected, "duration adds up");
    }
    for (std::size_t counter = 0; counter < 3; ++counter) {
        const std::size_t line = 16 + counter;
        const std::string value = lines[line].substr(std::strlen(labels[line]));
        check(value == std::to_string(uint32At(record, 108 + 4 * counter)), "counter unsigned");
    }
    return 0;
}
