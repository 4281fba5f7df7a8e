// StatusColorConverter: turns a record value into one of the query page's legend colours. With
// the filter switch on, the first value equal to key text 1 latches the highlight colour for
// every later conversion until the next search.
#pragma once

#include "toolkit/IValueConverter.h"

#include <array>
#include <string_view>

namespace demo {

class StatusColorConverter : public tk::IValueConverter {
    TK_OBJECT(StatusColorConverter, tk::IValueConverter)
public:
    /// The counter's stop number: highlighted (Colours::Colour1).
    static constexpr std::string_view KeyText1 = "0";
    /// The first stop of a route (Colours::Colour6); also the third legend row's text.
    static constexpr std::string_view KeyText2 = "1";

    /// The delivery days and their short forms, kept with the colour rule.
    static constexpr std::array<std::string_view, 7> DayNames { "Monday", "Tuesday", "Wednesday",
        "Thursday", "Friday", "Saturday", "Sunday" };
    static constexpr std::array<std::string_view, 7> DayAbbreviations { "Mon", "Tue", "Wed", "Thu",
        "Fri", "Sat", "Sun" };

    /// A colour for `value`'s text form, by the rule of QueryState::FilterSwitchOn and
    /// QueryState::HighlightLatched (which it may set). An empty value, which has no text form,
    /// gives Colours::Colour5 and leaves the latch alone.
    tk::Value Convert(const tk::Value& value, const tk::TypeInfo& targetType,
        const tk::Value& parameter, const std::string& culture) override;
    /// Throws tk::NotImplementedError: colours do not convert back.
    tk::Value ConvertBack(const tk::Value& value, const tk::TypeInfo& targetType,
        const tk::Value& parameter, const std::string& culture) override;
};

} // namespace demo
