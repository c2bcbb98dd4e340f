// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// libFuzzer target: any bytes as a statistics record must give a well-formed report that shows
// each field's value. Inputs shorter than a record are padded with zeros, longer ones cut.
#include "StatisticsReport.h"
#include "record_fields.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Aborting makes libFuzzer report the input as a crash. A failed check does not return, so the
// code after one may rely on its condition.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "report invariant broken: %s\n", what);
        std::abort();
    }
}

// Adds the parts of a written duration back up to milliseconds.
std::uint64_t durationValue(const std::string& text) {
    // Zero is the one value written without a unit, and the loop below would refuse its leading 0.
    if (text == "0") {
        return 0;
    }
    enum Number { Singular, Plural, Either };
    // The spaces belong to the unit texts. They keep " day " from matching the start of " days ",
    // so the table's order does not matter.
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
    // Each pass takes a number and its unit with the trailing space, which leaves `at` on the next
    // number: "1 day 2 hours 5 ms" gives 86400000 + 7200000 + 5 = 93600005.
    while (at < text.size()) {
        std::size_t digits = at;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            ++digits;
        }
        // This also ensures that std::stoull gets at least one digit, as it throws on none.
        check(digits > at && text[at] != '0', "a duration part is a number without leading zero");
        const std::uint64_t count = std::stoull(text.substr(at, digits - at));
        const auto* unit = std::find_if(std::begin(units), std::end(units), [&](const auto& each) {
            return text.compare(digits, std::strlen(each.unit), each.unit) == 0;
        });
        // Must come before `unit` is dereferenced, since an unknown unit leaves it at the table's
        // end.
        check(unit != std::end(units), "a duration part has a unit");
        check(unit->number == Either || (unit->number == Plural) == (count >= 2),
              "singular exactly for 1");
        total += count * unit->milliseconds;
        at = digits + std::strlen(unit->unit);
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Aligned because the bytes are read in place as a VXStatistics below.
    alignas(8) unsigned char record[sizeof(VXStatistics)] = {};
    std::memcpy(record, data, size < sizeof record ? size : sizeof record);

    std::ostringstream out;
    writeStatisticsReport(out, *reinterpret_cast<const VXStatistics*>(record));
    const std::string text = out.str();

    check(!text.empty() && text.back() == '\0', "ends with NUL");
    check(text.find('\0') == text.size() - 1, "one NUL");
    check(text.find('\r') == std::string::npos, "no carriage return");
    // The loop stops short of the final NUL. Bytes from 0x80 up pass, as a locale's dates may hold
    // them; the unsigned cast keeps them from comparing as negative.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        check(c == '\t' || c == '\n' || (c >= 0x20 && c != 0x7F), "no other control character");
    }

    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // No line feed follows the last line, so the loop leaves it over; the cut drops the NUL.
    lines.push_back(text.substr(start, text.size() - 1 - start));

    // What the lines must show is read from the record's fields as the tests list them, not from
    // the report's own table, so that a mistake in that table is not repeated here.
    check(lines.front() == "Current statistics from Vexmoor logfile:", "header");
    // Counts the fields matched so far. Blank lines do not advance it, and the bounds check below
    // precedes its use as an index.
    std::size_t next = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            check(next < std::size(recordFields), "blank lines only between fields");
            continue;
        }
        check(next < std::size(recordFields), "no line after the last field's");
        const RecordField& field = recordFields[next++];
        check(lines[i].compare(0, std::strlen(field.label), field.label) == 0,
              "each field's line, in the record's order");
        const std::string value = lines[i].substr(std::strlen(field.label));
        switch (field.shown) {
        case RecordField::Timestamp: {
            const SYSTEMTIME stamp = field.stampIn(record);
            const bool unset = stamp.wDay == 0;
            check(unset == (value == "N/A"), "N/A exactly for an unset timestamp");
            check(unset || value.find("  ") != std::string::npos, "date and time apart");
            // The expected text comes from the program's own writeTimestamp, as the locale decides
            // its form: this proves which field was shown, not how a date is written.
            std::ostringstream shown;
            writeTimestamp(shown, stamp);
            check(value == shown.str(), "the field's own timestamp");
            break;
        }
        // Both kinds are compared in milliseconds, the unit durationValue adds up to, so valueIn
        // has to answer in it for Seconds as well.
        case RecordField::Milliseconds:
        case RecordField::Seconds:
            check(durationValue(value) == field.valueIn(record), "duration adds up");
            break;
        case RecordField::Count:
            check(value == std::to_string(field.valueIn(record)), "counter unsigned");
            break;
        }
    }
    // A report that ends early passes every check in the loop; only this count catches the fields
    // it left out.
    check(next == std::size(recordFields) && !lines.back().empty(), "every field, the last last");
    return 0;
}
