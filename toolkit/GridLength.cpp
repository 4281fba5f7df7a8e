/*
 * Converts grid lengths to and from text and registers those conversions, with equality, for the
 * value system.
 */
#include "toolkit/GridLength.h"

#include <fmt/format.h>

#include "toolkit/Text.h"

namespace tk {

GridLength GridLength::Parse(std::string_view text)
{
    auto trimmed = Text::Trim(text);
    if (Text::EqualsIgnoreCase(trimmed, "Auto")) {
        return Auto();
    }
    // A trailing star means a proportional share: a bare "*" means weight 1, and "2.5*" means
    // weight 2.5.
    if (!trimmed.empty() && trimmed.back() == '*') {
        auto weight = trimmed.substr(0, trimmed.size() - 1);
        if (weight.empty()) {
            return Star();
        }
        // Negative or unparsable weights fall through to the error, so "-1*" and "x*" both throw.
        if (auto number = Text::ParseDouble(weight); number && *number >= 0) {
            return Star(*number);
        }
    } else if (auto number = Text::ParseDouble(trimmed); number && *number >= 0) {
        return { *number };
    }
    throw ArgumentError("Cannot convert '" + std::string(text) + "' into a grid length.");
}

std::string GridLength::ToString() const
{
    switch (unit_) {
    case tk::GridUnitType::Auto:
        return "Auto";
    case tk::GridUnitType::Star:
        // The weight is printed before the star, so Star(2.5) gives "2.5*", which Parse reads
        // back.
        return fmt::format("{}*", value_);
    default:
        return fmt::format("{}", value_);
    }
}

TypeInfo& TypeDescriptor<GridLength>::Make()
{
    auto& type = detail::MakeValueType("GridLength", StorageKind::Inline);
    type.Equals = &detail::EqualsInline<GridLength>;
    type.ToText = [](const Value& value) { return value.As<GridLength>().ToString(); };
    type.FromText = [](std::string_view text) { return Value(GridLength::Parse(text)); };
    return type;
}

} // namespace tk
