#include "toolkit/views/TextMetrics.h"

#include <algorithm>

#include "toolkit/IPlatform.h"

namespace tk {

Size TextMetrics::MeasureLine(
    std::string_view text, const Font& font, const Thickness& insets, double widthConstraint)
{
    auto& platform = Platform::Current();
    // A space gives the line height of the font when there is nothing to show.
    Size line
        = platform.MeasureText(text.empty() ? " " : text, font, Unbounded, LineBreakMode::NoWrap);
    double width = (text.empty() ? 0 : line.Width) + insets.HorizontalThickness();
    return { std::min(width, widthConstraint), line.Height + insets.VerticalThickness() };
}

} // namespace tk
