// Sizes and rectangles in device-independent units, as the layout engine uses them.
#pragma once

#include <limits>

namespace tk {

/// A width and a height in device-independent units.
struct Size {
    double Width = 0;
    double Height = 0;
    constexpr bool operator==(const Size&) const = default;
};

/// A position in device-independent units.
struct Point {
    double X = 0;
    double Y = 0;
    constexpr bool operator==(const Point&) const = default;
};

/// A rectangle (position and size) in device-independent units.
struct Rect {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;

    constexpr double Right() const { return X + Width; }
    constexpr double Bottom() const { return Y + Height; }
    constexpr bool Contains(Point p) const
    {
        return p.X >= X && p.X < Right() && p.Y >= Y && p.Y < Bottom();
    }
    constexpr bool IntersectsWith(const Rect& o) const
    {
        return X < o.Right() && o.X < Right() && Y < o.Bottom() && o.Y < Bottom();
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// A measure constraint that leaves a dimension free.
inline constexpr double Unbounded = std::numeric_limits<double>::infinity();

} // namespace tk
