/*
 * Converts Thickness to and from text and describes the type to the run-time type system. The
 * description gives it boxed storage, equality, text conversions in both directions and read-only
 * Left, Top, Right and Bottom properties.
 */
#include "toolkit/Thickness.h"

#include <fmt/format.h>

#include "toolkit/Text.h"

namespace tk {

Thickness Thickness::Parse(std::string_view text)
{
    // Commas and spaces both separate parts, and empty parts are dropped, so "1, 2" and "1 2" both
    // give two parts.
    auto parts = Text::SplitList(text, ", ");
    std::vector<double> numbers;
    for (auto part : parts) {
        auto number = Text::ParseDouble(part);
        if (!number) {
            // Stopping at the first unparsable part leaves numbers shorter than parts, and the
            // size check below turns that into the error.
            break;
        }
        numbers.push_back(*number);
    }
    if (numbers.size() == parts.size()) {
        switch (numbers.size()) {
        case 1:
            return { numbers[0] };
        case 2:
            return { numbers[0], numbers[1] };
        case 4:
            return { numbers[0], numbers[1], numbers[2], numbers[3] };
        // Zero numbers (empty text), three numbers, or five or more numbers all fall through to
        // the throw.
        default:
            break;
        }
    }
    throw ArgumentError("Cannot convert '" + std::string(text) + "' into a thickness.");
}

std::string Thickness::ToString() const
{
    // All four sides are always written, so "5" comes back as "5,5,5,5", which parses to an equal
    // value.
    return fmt::format("{},{},{},{}", Left, Top, Right, Bottom);
}

TypeInfo& TypeDescriptor<Thickness>::Make()
{
    auto& type = detail::MakeValueType("Thickness", StorageKind::Shared);
    type.Equals = &detail::EqualsBoxed<Thickness>;
    type.ToText = [](const Value& value) { return value.As<Thickness>().ToString(); };
    type.FromText = [](std::string_view text) { return Value(Thickness::Parse(text)); };
    for (const auto& side : { std::pair { "Left", &Thickness::Left },
             std::pair { "Top", &Thickness::Top }, std::pair { "Right", &Thickness::Right },
             std::pair { "Bottom", &Thickness::Bottom } }) {
        // A named copy, not a structured binding: clang before 16 cannot capture those.
        double Thickness::*member = side.second;
        // No Set is given, so each side is a read-only property, and `self` must point at a
        // Thickness.
        type.AddProperty(
            { .Name = side.first, .Type = &TypeOf<double>(), .Get = [member](const void* self) {
                 return Value(static_cast<const Thickness*>(self)->*member);
             } });
    }
    return type;
}

} // namespace tk
