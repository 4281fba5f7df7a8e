// Contrast between two colours as WCAG 2 defines it, and the pixel of a picture that stands out
// most from a background: what the UI tests use to check that text and marks can be read.
#pragma once

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QImage>
#include <QRect>

namespace tk::qt::test {

inline double RelativeLuminance(const QColor& colour)
{
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

/// From 1 (the same) to 21 (black on white); the order of the two colours does not matter.
inline double ContrastRatio(const QColor& first, const QColor& second)
{
    double a = RelativeLuminance(first);
    double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

/// The colour in `area` of `picture` with the highest contrast against `background`: the ink of
/// a glyph stem or a mark drawn on it.
inline QColor StrongestInk(const QImage& picture, const QRect& area, const QColor& background)
{
    QColor strongest = background;
    QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QColor pixel = picture.pixelColor(x, y);
            if (ContrastRatio(pixel, background) > ContrastRatio(strongest, background)) {
                strongest = pixel;
            }
        }
    }
    return strongest;
}

} // namespace tk::qt::test
