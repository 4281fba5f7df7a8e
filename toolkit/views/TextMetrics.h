// Measuring helpers shared by the views that show one line of text inside a box (entries,
// pickers, buttons).
#pragma once

#include <string_view>

#include "toolkit/Font.h"
#include "toolkit/Geometry.h"
#include "toolkit/Thickness.h"

namespace tk {

class TextMetrics {
public:
    /// One unwrapped line of `text` plus `insets`, no wider than `widthConstraint`. Empty text
    /// still gets the height of a line, so an empty box keeps its height.
    static Size MeasureLine(
        std::string_view text, const Font& font, const Thickness& insets, double widthConstraint);
};

} // namespace tk
