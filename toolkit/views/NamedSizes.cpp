/*
 * Maps font size names to fixed numbers and converts markup text into a font size, either as a
 * number or as a name.
 */
#include "toolkit/views/NamedSizes.h"

#include <string>

#include <boost/describe/enum_from_string.hpp>

#include "toolkit/Errors.h"
#include "toolkit/Text.h"

namespace tk {

double NamedSizes::GetNamedSize(NamedSize size)
{
    // Default and Body match the font size text views start with (tk::Font's 14).
    switch (size) {
    case NamedSize::Micro:
        return 10;
    case NamedSize::Small:
    case NamedSize::Caption:
        return 12;
    case NamedSize::Medium:
        return 16;
    case NamedSize::Large:
        return 20;
    case NamedSize::Subtitle:
        return 18;
    case NamedSize::Header:
        return 22;
    case NamedSize::Title:
        return 24;
    case NamedSize::Default:
    case NamedSize::Body:
        break;
    }
    // Any value outside the listed cases also gets 14.
    return 14;
}

Value NamedSizes::FontSizeFromText(std::string_view text)
{
    auto trimmed = Text::Trim(text);
    // For example, " 17 " gives 17. A negative number is not taken here and goes on to the name
    // lookup, which fails and throws.
    if (auto number = Text::ParseDouble(trimmed); number && *number >= 0) {
        return Value(*number);
    }
    constexpr std::string_view prefix = "NamedSize.";
    // "NamedSize.Large" is looked up as "Large".
    if (trimmed.starts_with(prefix)) {
        trimmed.remove_prefix(prefix.size());
    }
    NamedSize size {};
    if (boost::describe::enum_from_string(std::string(trimmed).c_str(), size)) {
        return Value(GetNamedSize(size));
    }
    // The message quotes the text as given, before trimming.
    throw ArgumentError("Cannot convert '" + std::string(text) + "' into a font size.");
}

} // namespace tk
