// Thickness: left, top, right and bottom lengths (margins, paddings, line thickness).
#pragma once

#include <string>
#include <string_view>

#include "toolkit/Value.h"

namespace tk {

/// Left, top, right and bottom lengths (margins, paddings, line thickness).
struct Thickness {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    constexpr Thickness() = default;
    constexpr Thickness(double uniform) // NOLINT(google-explicit-constructor): as markup writes it
        : Left(uniform)
        , Top(uniform)
        , Right(uniform)
        , Bottom(uniform)
    {
    }
    constexpr Thickness(double horizontal, double vertical)
        : Left(horizontal)
        , Top(vertical)
        , Right(horizontal)
        , Bottom(vertical)
    {
    }
    constexpr Thickness(double left, double top, double right, double bottom)
        : Left(left)
        , Top(top)
        , Right(right)
        , Bottom(bottom)
    {
    }

    constexpr double HorizontalThickness() const { return Left + Right; }
    constexpr double VerticalThickness() const { return Top + Bottom; }

    /// Converts "u", "h,v" or "l,t,r,b" (commas or spaces).
    static Thickness Parse(std::string_view text);
    std::string ToString() const;

    constexpr bool operator==(const Thickness&) const = default;
};

template <> struct TypeDescriptor<Thickness> {
    static TypeInfo& Make();
};

} // namespace tk
