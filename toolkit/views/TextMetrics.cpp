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

std::string TextMetrics::Masked(std::string_view text)
{
    // Count characters, not bytes: UTF-8 continuation bytes look like 10xxxxxx.
    auto characters = std::count_if(text.begin(), text.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return std::string(static_cast<std::size_t>(characters), '*');
}

} // namespace tk
