// Grid length: the size of a grid layout's row or column, absolute, proportional or automatic.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/Value.h"

namespace tk {

enum class GridUnitType { Absolute, Star, Auto };
BOOST_DESCRIBE_ENUM(GridUnitType, Absolute, Star, Auto)

/// The size of a grid layout's row or column: absolute, proportional (a star share) or automatic.
class GridLength {
public:
    constexpr GridLength() = default;
    constexpr GridLength(double value,
        tk::GridUnitType unit = tk::GridUnitType::Absolute) // NOLINT(google-explicit-constructor)
        : value_(value)
        , unit_(unit)
    {
    }

    static constexpr GridLength Star(double weight = 1.0)
    {
        return { weight, tk::GridUnitType::Star };
    }
    static constexpr GridLength Auto() { return { 1.0, tk::GridUnitType::Auto }; }

    constexpr double Value() const { return value_; }
    constexpr tk::GridUnitType Unit() const { return unit_; }
    constexpr bool IsAbsolute() const { return unit_ == tk::GridUnitType::Absolute; }
    constexpr bool IsStar() const { return unit_ == tk::GridUnitType::Star; }
    constexpr bool IsAuto() const { return unit_ == tk::GridUnitType::Auto; }

    /// Converts "Auto", "*", "2*", "2.5*" and absolute numbers such as "40".
    static GridLength Parse(std::string_view text);
    std::string ToString() const;

    constexpr bool operator==(const GridLength&) const = default;

private:
    double value_ = 1.0;
    tk::GridUnitType unit_ = tk::GridUnitType::Absolute;
};

template <> struct TypeDescriptor<GridLength> {
    static TypeInfo& Make();
};

} // namespace tk
