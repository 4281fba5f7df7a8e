// A point in time with millisecond resolution, in UTC, and its text forms.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/Value.h"

namespace tk {

/// A point in time with millisecond resolution, in UTC, and its text forms.
class DateTime {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    constexpr DateTime() = default;
    constexpr explicit DateTime(TimePoint time)
        : time_(time)
    {
    }
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
        int second = 0, int millisecond = 0);

    constexpr TimePoint Time() const { return time_; }
    constexpr std::int64_t MillisecondsSinceEpoch() const
    {
        return time_.time_since_epoch().count();
    }

    /// The default text form, "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;
    /// Formats with fmt's chrono syntax, e.g. "{:%d %b %Y}".
    std::string Format(std::string_view format) const;
    /// Reads ISO 8601 forms: "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss[.fff][Z|±hh:mm]" and the same
    /// with a space instead of 'T'. Returns nothing for any other text.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    TimePoint time_ {};
};

template <> struct TypeDescriptor<DateTime> {
    static TypeInfo& Make();
};

} // namespace tk
