/*
 * Converts colours to and from text. Names are matched without regard to case against a table of
 * CSS colour names, with Transparent and Default handled separately; hex text of 3, 4, 6 or 8
 * digits is read with alpha first in the 4- and 8-digit forms. Parse trims the text and tries hex,
 * an optional "Color." prefix, Default and then names, throwing ArgumentError when nothing fits.
 * ToString writes "Default" or "#AARRGGBB", both of which Parse reads back, and the TypeDescriptor
 * registration hooks these into the type system's text conversion.
 */
#include "toolkit/Color.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>

#include "toolkit/Text.h"

namespace tk {

namespace {

// One row of the lookup table: a name and its colour packed as 0xRRGGBB, with no alpha.
struct NamedColor {
    const char* Name;
    std::uint32_t Rgb;
};

// The CSS colour names.
constexpr std::array namedColors {
    NamedColor { "AliceBlue", 0xF0F8FF },
    NamedColor { "AntiqueWhite", 0xFAEBD7 },
    NamedColor { "Aqua", 0x00FFFF },
    NamedColor { "Aquamarine", 0x7FFFD4 },
    NamedColor { "Azure", 0xF0FFFF },
    NamedColor { "Beige", 0xF5F5DC },
    NamedColor { "Bisque", 0xFFE4C4 },
    NamedColor { "Black", 0x000000 },
    NamedColor { "BlanchedAlmond", 0xFFEBCD },
    NamedColor { "Blue", 0x0000FF },
    NamedColor { "BlueViolet", 0x8A2BE2 },
    NamedColor { "Brown", 0xA52A2A },
    NamedColor { "BurlyWood", 0xDEB887 },
    NamedColor { "CadetBlue", 0x5F9EA0 },
    NamedColor { "Chartreuse", 0x7FFF00 },
    NamedColor { "Chocolate", 0xD2691E },
    NamedColor { "Coral", 0xFF7F50 },
    NamedColor { "CornflowerBlue", 0x6495ED },
    NamedColor { "Cornsilk", 0xFFF8DC },
    NamedColor { "Crimson", 0xDC143C },
    NamedColor { "Cyan", 0x00FFFF },
    NamedColor { "DarkBlue", 0x00008B },
    NamedColor { "DarkCyan", 0x008B8B },
    NamedColor { "DarkGoldenrod", 0xB8860B },
    NamedColor { "DarkGray", 0xA9A9A9 },
    NamedColor { "DarkGreen", 0x006400 },
    NamedColor { "DarkKhaki", 0xBDB76B },
    NamedColor { "DarkMagenta", 0x8B008B },
    NamedColor { "DarkOliveGreen", 0x556B2F },
    NamedColor { "DarkOrange", 0xFF8C00 },
    NamedColor { "DarkOrchid", 0x9932CC },
    NamedColor { "DarkRed", 0x8B0000 },
    NamedColor { "DarkSalmon", 0xE9967A },
    NamedColor { "DarkSeaGreen", 0x8FBC8F },
    NamedColor { "DarkSlateBlue", 0x483D8B },
    NamedColor { "DarkSlateGray", 0x2F4F4F },
    NamedColor { "DarkTurquoise", 0x00CED1 },
    NamedColor { "DarkViolet", 0x9400D3 },
    NamedColor { "DeepPink", 0xFF1493 },
    NamedColor { "DeepSkyBlue", 0x00BFFF },
    NamedColor { "DimGray", 0x696969 },
    NamedColor { "DodgerBlue", 0x1E90FF },
    NamedColor { "Firebrick", 0xB22222 },
    NamedColor { "FloralWhite", 0xFFFAF0 },
    NamedColor { "ForestGreen", 0x228B22 },
    NamedColor { "Fuchsia", 0xFF00FF },
    NamedColor { "Gainsboro", 0xDCDCDC },
    NamedColor { "GhostWhite", 0xF8F8FF },
    NamedColor { "Gold", 0xFFD700 },
    NamedColor { "Goldenrod", 0xDAA520 },
    NamedColor { "Gray", 0x808080 },
    NamedColor { "Green", 0x008000 },
    NamedColor { "GreenYellow", 0xADFF2F },
    NamedColor { "Honeydew", 0xF0FFF0 },
    NamedColor { "HotPink", 0xFF69B4 },
    NamedColor { "IndianRed", 0xCD5C5C },
    NamedColor { "Indigo", 0x4B0082 },
    NamedColor { "Ivory", 0xFFFFF0 },
    NamedColor { "Khaki", 0xF0E68C },
    NamedColor { "Lavender", 0xE6E6FA },
    NamedColor { "LavenderBlush", 0xFFF0F5 },
    NamedColor { "LawnGreen", 0x7CFC00 },
    NamedColor { "LemonChiffon", 0xFFFACD },
    NamedColor { "LightBlue", 0xADD8E6 },
    NamedColor { "LightCoral", 0xF08080 },
    NamedColor { "LightCyan", 0xE0FFFF },
    NamedColor { "LightGoldenrodYellow", 0xFAFAD2 },
    NamedColor { "LightGray", 0xD3D3D3 },
    NamedColor { "LightGreen", 0x90EE90 },
    NamedColor { "LightPink", 0xFFB6C1 },
    NamedColor { "LightSalmon", 0xFFA07A },
    NamedColor { "LightSeaGreen", 0x20B2AA },
    NamedColor { "LightSkyBlue", 0x87CEFA },
    NamedColor { "LightSlateGray", 0x778899 },
    NamedColor { "LightSteelBlue", 0xB0C4DE },
    NamedColor { "LightYellow", 0xFFFFE0 },
    NamedColor { "Lime", 0x00FF00 },
    NamedColor { "LimeGreen", 0x32CD32 },
    NamedColor { "Linen", 0xFAF0E6 },
    NamedColor { "Magenta", 0xFF00FF },
    NamedColor { "Maroon", 0x800000 },
    NamedColor { "MediumAquamarine", 0x66CDAA },
    NamedColor { "MediumBlue", 0x0000CD },
    NamedColor { "MediumOrchid", 0xBA55D3 },
    NamedColor { "MediumPurple", 0x9370DB },
    NamedColor { "MediumSeaGreen", 0x3CB371 },
    NamedColor { "MediumSlateBlue", 0x7B68EE },
    NamedColor { "MediumSpringGreen", 0x00FA9A },
    NamedColor { "MediumTurquoise", 0x48D1CC },
    NamedColor { "MediumVioletRed", 0xC71585 },
    NamedColor { "MidnightBlue", 0x191970 },
    NamedColor { "MintCream", 0xF5FFFA },
    NamedColor { "MistyRose", 0xFFE4E1 },
    NamedColor { "Moccasin", 0xFFE4B5 },
    NamedColor { "NavajoWhite", 0xFFDEAD },
    NamedColor { "Navy", 0x000080 },
    NamedColor { "OldLace", 0xFDF5E6 },
    NamedColor { "Olive", 0x808000 },
    NamedColor { "OliveDrab", 0x6B8E23 },
    NamedColor { "Orange", 0xFFA500 },
    NamedColor { "OrangeRed", 0xFF4500 },
    NamedColor { "Orchid", 0xDA70D6 },
    NamedColor { "PaleGoldenrod", 0xEEE8AA },
    NamedColor { "PaleGreen", 0x98FB98 },
    NamedColor { "PaleTurquoise", 0xAFEEEE },
    NamedColor { "PaleVioletRed", 0xDB7093 },
    NamedColor { "PapayaWhip", 0xFFEFD5 },
    NamedColor { "PeachPuff", 0xFFDAB9 },
    NamedColor { "Peru", 0xCD853F },
    NamedColor { "Pink", 0xFFC0CB },
    NamedColor { "Plum", 0xDDA0DD },
    NamedColor { "PowderBlue", 0xB0E0E6 },
    NamedColor { "Purple", 0x800080 },
    NamedColor { "Red", 0xFF0000 },
    NamedColor { "RosyBrown", 0xBC8F8F },
    NamedColor { "RoyalBlue", 0x4169E1 },
    NamedColor { "SaddleBrown", 0x8B4513 },
    NamedColor { "Salmon", 0xFA8072 },
    NamedColor { "SandyBrown", 0xF4A460 },
    NamedColor { "SeaGreen", 0x2E8B57 },
    NamedColor { "SeaShell", 0xFFF5EE },
    NamedColor { "Sienna", 0xA0522D },
    NamedColor { "Silver", 0xC0C0C0 },
    NamedColor { "SkyBlue", 0x87CEEB },
    NamedColor { "SlateBlue", 0x6A5ACD },
    NamedColor { "SlateGray", 0x708090 },
    NamedColor { "Snow", 0xFFFAFA },
    NamedColor { "SpringGreen", 0x00FF7F },
    NamedColor { "SteelBlue", 0x4682B4 },
    NamedColor { "Tan", 0xD2B48C },
    NamedColor { "Teal", 0x008080 },
    NamedColor { "Thistle", 0xD8BFD8 },
    NamedColor { "Tomato", 0xFF6347 },
    NamedColor { "Turquoise", 0x40E0D0 },
    NamedColor { "Violet", 0xEE82EE },
    NamedColor { "Wheat", 0xF5DEB3 },
    NamedColor { "White", 0xFFFFFF },
    NamedColor { "WhiteSmoke", 0xF5F5F5 },
    NamedColor { "Yellow", 0xFFFF00 },
    NamedColor { "YellowGreen", 0x9ACD32 },
};

// Unpacks 0xRRGGBB into bytes for FromRgba; e.g. 0x12AB34 gives 0x12, 0xAB, 0x34, that is 18, 171,
// 52.
constexpr Color FromRgb(std::uint32_t rgb)
{
    return Color::FromRgba(static_cast<int>((rgb >> 16) & 0xFF),
        static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// Value of one hex digit in either case, so 'b' and 'B' both give 11; -1 marks any other
// character, which FromHex rejects.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// Fixed colours built from packed literals like the table rows; Transparent uses the same
// constructor arguments that FromName returns for that name.
const Color Color::Black = FromRgb(0x000000);
const Color Color::White = FromRgb(0xFFFFFF);
const Color Color::Transparent = Color(1, 1, 1, 0);
const Color Color::Gray = FromRgb(0x808080);
const Color Color::LightGray = FromRgb(0xD3D3D3);
const Color Color::SlateGray = FromRgb(0x708090);
const Color Color::Silver = FromRgb(0xC0C0C0);
const Color Color::Gainsboro = FromRgb(0xDCDCDC);
const Color Color::WhiteSmoke = FromRgb(0xF5F5F5);

std::optional<Color> Color::FromName(std::string_view name)
{
    // Transparent is not in the table, so it is matched first; comparisons ignore case, so "red"
    // and "RED" both find Red, and the linear scan stops at the first match.
    if (Text::EqualsIgnoreCase(name, "Transparent")) {
        return Color(1, 1, 1, 0);
    }
    for (const auto& named : namedColors) {
        if (Text::EqualsIgnoreCase(name, named.Name)) {
            return FromRgb(named.Rgb);
        }
    }
    // An unknown name gives no colour rather than an error, leaving the error to Parse.
    return std::nullopt;
}

Color Color::FromHex(std::string_view hex)
{
    // The '#' is optional here, though the error messages always show one.
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    std::array<int, 8> digits {};
    // The length is checked before the loop, which keeps every index inside the eight-slot digits
    // array.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) {
        throw ArgumentError("'#" + std::string(hex) + "' is not a hexadecimal colour.");
    }
    for (std::size_t i = 0; i < hex.size(); ++i) {
        digits[i] = HexDigit(hex[i]);
        if (digits[i] < 0) {
            throw ArgumentError("'#" + std::string(hex) + "' is not a hexadecimal colour.");
        }
    }
    // pair reads two digits as one byte, so '8','0' gives 128; twice repeats a single digit, so
    // 'F' gives 255 and '8' gives 136.
    auto pair = [&](std::size_t i) { return digits[i] * 16 + digits[i + 1]; };
    auto twice = [&](std::size_t i) { return digits[i] * 17; };
    switch (hex.size()) {
    // Short RGB form: "#F80" gives red 255, green 136, blue 0.
    case 3:
        return FromRgba(twice(0), twice(1), twice(2));
    // Four digits put alpha first: "#8F00" is alpha 136 with red 255, green 0, blue 0.
    case 4:
        return FromRgba(twice(1), twice(2), twice(3), twice(0));
    case 6:
        return FromRgba(pair(0), pair(2), pair(4));
    // Eight digits, the only length left after the check above, read as AARRGGBB, the layout
    // ToString writes.
    default:
        return FromRgba(pair(2), pair(4), pair(6), pair(0));
    }
}

Color Color::Parse(std::string_view text)
{
    // Surrounding whitespace is ignored; text starting with '#' goes straight to FromHex and its
    // errors.
    text = Text::Trim(text);
    if (!text.empty() && text.front() == '#') {
        return FromHex(text);
    }
    // Strips a qualifying prefix, so "Color.Red" becomes "Red". rfind takes the last dot, and the
    // part before it must be exactly "Color" in that casing, so "color.Red" or "Colors.Red" stay
    // whole and then fail the name lookup.
    if (auto dot = text.rfind('.');
        dot != std::string_view::npos && text.substr(0, dot) == "Color") {
        text.remove_prefix(dot + 1);
    }
    // Checked before the names so the word maps to the default colour, which ToString writes as
    // "Default".
    if (Text::EqualsIgnoreCase(text, "Default")) {
        return Default();
    }
    if (auto named = FromName(text)) {
        return *named;
    }
    throw ArgumentError("Cannot convert '" + std::string(text) + "' into a colour.");
}

std::string Color::ToString() const
{
    // The default colour is written by name, which Parse maps back.
    if (IsDefault()) {
        return "Default";
    }
    // Each component is scaled by 255 and rounded, so 1.0 gives 255 and 0.5 gives 128, printed as
    // two upper-case hex digits in alpha, red, green, blue order.
    auto byte = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(A()), byte(R()), byte(G()), byte(B()));
}

TypeInfo& TypeDescriptor<Color>::Make()
{
    // Registers Color as an inline value type compared through EqualsInline; ToText and FromText
    // use ToString and Parse, so a colour written as text reads back the same up to rounding to
    // whole bytes.
    auto& type = detail::MakeValueType("Color", StorageKind::Inline);
    type.Equals = &detail::EqualsInline<Color>;
    type.ToText = [](const Value& value) { return value.LoadInline<Color>().ToString(); };
    type.FromText = [](std::string_view text) { return Value(Color::Parse(text)); };
    return type;
}

} // namespace tk
