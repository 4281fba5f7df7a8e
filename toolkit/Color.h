// Colour: red, green, blue and alpha on a 0 to 1 scale, with an unset marker and named colours.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/Value.h"

namespace tk {

/// A colour: red, green, blue and alpha on a 0 to 1 scale, with an unset marker and named colours.
class Color {
public:
    /// The zero colour: every component 0, set (transparent black).
    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1.0)
        : r_(Clamp(r))
        , g_(Clamp(g))
        , b_(Clamp(b))
        , a_(Clamp(a))
    {
    }
    /// From 0 to 255 integers.
    static constexpr Color FromRgba(int r, int g, int b, int a = 255)
    {
        return { r / 255.0, g / 255.0, b / 255.0, a / 255.0 };
    }
    static Color FromHex(std::string_view hex);
    /// The unset colour: every component reads 0 and IsDefault() is true; views given it fall
    /// back to their own default colour.
    static constexpr Color Default()
    {
        Color color;
        color.a_ = std::numeric_limits<float>::quiet_NaN();
        return color;
    }

    constexpr double R() const { return r_; }
    constexpr double G() const { return g_; }
    constexpr double B() const { return b_; }
    constexpr double A() const { return IsDefault() ? 0.0 : a_; }
    constexpr bool IsDefault() const { return a_ != a_; } // NOLINT: NaN marks the unset colour

    /// A named colour ("Red", "SlateGray", ... case-insensitive), or nothing.
    static std::optional<Color> FromName(std::string_view name);
    /// Converts markup text: a colour name, "#RGB", "#ARGB", "#RRGGBB", "#AARRGGBB" or "Default".
    static Color Parse(std::string_view text);
    std::string ToString() const;

    constexpr bool operator==(const Color& other) const
    {
        return r_ == other.r_ && g_ == other.g_ && b_ == other.b_
            && (IsDefault() ? other.IsDefault() : a_ == other.a_);
    }

    // Named colours the toolkit's own defaults use.
    static const Color Black;
    static const Color White;
    static const Color Transparent;
    static const Color Gray;
    static const Color LightGray;
    static const Color SlateGray;
    static const Color Silver;
    static const Color Gainsboro;
    static const Color WhiteSmoke;

private:
    static constexpr float Clamp(double v)
    {
        return static_cast<float>(v < 0 ? 0 : (v > 1 ? 1 : v));
    }

    float r_ = 0;
    float g_ = 0;
    float b_ = 0;
    // A NaN alpha marks the unset colour, so a colour stays 16 bytes and is stored inline.
    float a_ = 0;
};

template <> struct TypeDescriptor<Color> {
    static TypeInfo& Make();
};

} // namespace tk
