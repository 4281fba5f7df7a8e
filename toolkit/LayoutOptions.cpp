/*
 * Converts layout options to and from their eight names through one shared table, and registers
 * those conversions, with equality, for the value system.
 */
#include "toolkit/LayoutOptions.h"

#include <array>

#include "toolkit/Text.h"

namespace tk {

namespace {

// Each of the eight combinations of alignment and expansion appears once, so ToString finds a name
// for every value.
constexpr std::array<std::pair<const char*, LayoutOptions>, 8> namedOptions { {
    { "Start", LayoutOptions::Start },
    { "Center", LayoutOptions::Center },
    { "End", LayoutOptions::End },
    { "Fill", LayoutOptions::Fill },
    { "StartAndExpand", LayoutOptions::StartAndExpand },
    { "CenterAndExpand", LayoutOptions::CenterAndExpand },
    { "EndAndExpand", LayoutOptions::EndAndExpand },
    { "FillAndExpand", LayoutOptions::FillAndExpand },
} };

} // namespace

LayoutOptions LayoutOptions::Parse(std::string_view text)
{
    auto name = Text::Trim(text);
    // Only a "LayoutOptions." prefix is dropped: "LayoutOptions.End" gives End, while "Other.End"
    // stays whole and fails to match.
    if (auto dot = name.rfind('.');
        dot != std::string_view::npos && name.substr(0, dot) == "LayoutOptions") {
        name.remove_prefix(dot + 1);
    }
    for (const auto& [optionName, options] : namedOptions) {
        // Names match regardless of case, so "fillandexpand" parses.
        if (Text::EqualsIgnoreCase(name, optionName)) {
            return options;
        }
    }
    throw ArgumentError("Cannot convert '" + std::string(text) + "' into layout options.");
}

std::string LayoutOptions::ToString() const
{
    for (const auto& [optionName, options] : namedOptions) {
        if (options == *this) {
            return optionName;
        }
    }
    return "Fill";
}

TypeInfo& TypeDescriptor<LayoutOptions>::Make()
{
    auto& type = detail::MakeValueType("LayoutOptions", StorageKind::Inline);
    type.Equals = &detail::EqualsInline<LayoutOptions>;
    type.ToText = [](const Value& value) { return value.As<LayoutOptions>().ToString(); };
    type.FromText = [](std::string_view text) { return Value(LayoutOptions::Parse(text)); };
    return type;
}

} // namespace tk
