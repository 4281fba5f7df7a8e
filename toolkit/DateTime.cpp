/*
 * Builds, formats and parses DateTime values and registers the type with the value system. Parse
 * walks the text with one cursor through ReadNumber and Expect, validates the calendar date and
 * the clock fields, subtracts any offset to reach UTC, then checks that the result lies in the
 * years 0 to 9999. Format splits the time point into the calendar fields of a std::tm for fmt. The
 * TypeDescriptor wires equality, ordering and both text conversions into the Value type info.
 */
#include "toolkit/DateTime.h"

#include <charconv>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace tk {

namespace {

// Reads exactly `digits` characters as a decimal int and advances pos only on success; fails when
// the text is too short or the characters do not all form the number.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& out)
{
    if (pos + digits > text.size()) {
        return false;
    }
    const char* begin = text.data() + pos;
    auto [end, ec] = std::from_chars(begin, begin + digits, out);
    if (ec != std::errc() || end != begin + digits) {
        return false;
    }
    pos += digits;
    return true;
}

// Consumes one expected character; on a mismatch or at the end of the text pos stays put, so
// callers can try alternatives such as 'T' then ' '.
bool Expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

DateTime DateTime::FromParts(
    int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    using namespace std::chrono;
    // Parse checks the date with ok() before calling this; sys_days turns the date into days since
    // the epoch.
    auto date = sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month))
        / std::chrono::day(static_cast<unsigned>(day)));
    // The clock fields are added as durations, so second 60 rolls over: 23:59:60 becomes 00:00:00
    // of the next day.
    return DateTime(time_point_cast<milliseconds>(date) + hours(hour) + minutes(minute)
        + seconds(second) + milliseconds(millisecond));
}

std::string DateTime::ToString() const
{
    return Format("{:%Y-%m-%d %H:%M:%S}");
}

std::string DateTime::Format(std::string_view format) const
{
    // Formatted from the calendar fields: fmt's time_point formatter passes through the
    // system clock's nanoseconds, which cover only the years 1678 to 2262.
    using namespace std::chrono;
    // floor keeps times before 1970 on the right day: -1 ms gives 1969-12-31 and a clock of
    // 23:59:59.
    const auto day = floor<days>(time_);
    const year_month_day date(day);
    const hh_mm_ss<seconds> clock(floor<seconds>(time_ - day));
    std::tm fields {};
    // std::tm counts years from 1900 and months from 0, so 2024-03 becomes tm_year 124 and tm_mon
    // 2.
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.tm_hour = static_cast<int>(clock.hours().count());
    fields.tm_min = static_cast<int>(clock.minutes().count());
    fields.tm_sec = static_cast<int>(clock.seconds().count());
    // c_encoding numbers Sunday as 0, as tm_wday expects; tm_yday counts days since 1 January.
    fields.tm_wday = static_cast<int>(weekday(day).c_encoding());
    fields.tm_yday = static_cast<int>((day - sys_days(date.year() / January / 1)).count());
    // fmt::runtime because the pattern arrives at run time; a malformed pattern throws fmt's
    // format_error.
    return fmt::format(fmt::runtime(format), fields);
}

std::optional<DateTime> DateTime::Parse(std::string_view text)
{
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // The date part is fixed width: four year digits, dash, two month digits, dash, two day
    // digits.
    if (!ReadNumber(text, pos, 4, year) || !Expect(text, pos, '-')
        || !ReadNumber(text, pos, 2, month) || !Expect(text, pos, '-')
        || !ReadNumber(text, pos, 2, day)) {
        return std::nullopt;
    }
    std::chrono::year_month_day ymd { std::chrono::year(year),
        std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day)) };
    // Rejects impossible dates such as 2023-02-30 or month 13.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int offsetMinutes = 0;
    // A bare date means midnight UTC; any text after it must be a complete time part or the parse
    // fails.
    if (pos < text.size()) {
        if (!(Expect(text, pos, 'T') || Expect(text, pos, ' ')) || !ReadNumber(text, pos, 2, hour)
            || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, minute)) {
            return std::nullopt;
        }
        // Seconds are optional, but a ':' must be followed by two digits.
        if (Expect(text, pos, ':') && !ReadNumber(text, pos, 2, second)) {
            return std::nullopt;
        }
        if (Expect(text, pos, '.')) {
            std::size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                ++pos;
            }
            std::string_view fraction = text.substr(start, pos - start);
            if (fraction.empty()) {
                return std::nullopt;
            }
            // Keeps the first three fraction digits and pads shorter ones: ".5" gives 500,
            // ".12345" gives 123, truncated rather than rounded.
            for (std::size_t i = 0; i < 3; ++i) {
                millisecond = millisecond * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
            }
        }
        if (Expect(text, pos, 'Z')) {
            offsetMinutes = 0;
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int offsetHours = 0;
            int offsetMins = 0;
            if (!ReadNumber(text, pos, 2, offsetHours) || !Expect(text, pos, ':')
                || !ReadNumber(text, pos, 2, offsetMins)) {
                return std::nullopt;
            }
            // "-05:30" gives -330; a time without 'Z' or an offset is read as UTC.
            offsetMinutes = sign * (offsetHours * 60 + offsetMins);
        }
        // Trailing text fails the parse; second 60 is accepted as a leap second.
        if (pos != text.size() || hour > 23 || minute > 59 || second > 60) {
            return std::nullopt;
        }
    }
    // The range is checked on the time the text names: an offset or a leap second can carry
    // it past a year end into a year no four-digit text can name.
    const DateTime result(FromParts(year, month, day, hour, minute, second, millisecond).Time()
        - std::chrono::minutes(offsetMinutes));
    // Subtracting the offset yields UTC: 10:00+02:00 becomes 08:00. Bounds are 0000-01-01
    // inclusive to 10000-01-01 exclusive.
    if (result < FromParts(0, 1, 1) || result >= FromParts(10000, 1, 1)) {
        return std::nullopt;
    }
    return result;
}

TypeInfo& TypeDescriptor<DateTime>::Make()
{
    auto& type = detail::MakeValueType("DateTime", StorageKind::Inline);
    type.Equals = &detail::EqualsInline<DateTime>;
    // Maps the ordering to -1, 0 or 1.
    type.Compare = [](const Value& a, const Value& b) {
        auto x = a.LoadInline<DateTime>();
        auto y = b.LoadInline<DateTime>();
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    // ToString drops milliseconds, so a round trip through text loses them.
    type.ToText = [](const Value& value) { return value.LoadInline<DateTime>().ToString(); };
    type.FromText = [](std::string_view text) {
        if (auto parsed = DateTime::Parse(text)) {
            return Value(*parsed);
        }
        // FromText accepts only what Parse accepts.
        throw ArgumentError(
            "String '" + std::string(text) + "' was not recognized as a valid DateTime.");
    };
    return type;
}

} // namespace tk
