/*
 * Free functions that turn toolkit values into Qt ones. Fonts come from the shared FontCache when
 * one exists and are built afresh otherwise.
 */
#include "toolkit/qt/Conversions.h"

#include <cmath>

#include <QApplication>

#include "toolkit/qt/FontCache.h"

namespace tk::qt {

QColor ToQColor(const Color& color, const QColor& fallback)
{
    if (color.IsDefault()) {
        return fallback;
    }
    // The channels are taken as the fractions fromRgbF reads.
    return QColor::fromRgbF(static_cast<float>(color.R()), static_cast<float>(color.G()),
        static_cast<float>(color.B()), static_cast<float>(color.A()));
}

QFont ToQFont(const Font& font)
{
    if (auto cache = FontCache::Current()) {
        return cache->Get(font);
    }
    // Without a cache, each call builds a new font from the application font.
    return FontCache::Make(QApplication::font(), font);
}

QRect ToQRect(const Rect& rect)
{
    // The edges are rounded, not the size. Example: X 10.4 with width 10.4 gives left 10 and right
    // 21 (from 20.8), so width 11, and a neighbour starting at 20.8 also begins at 21.
    auto left = static_cast<int>(std::lround(rect.X));
    auto top = static_cast<int>(std::lround(rect.Y));
    auto right = static_cast<int>(std::lround(rect.Right()));
    auto bottom = static_cast<int>(std::lround(rect.Bottom()));
    // A negative width or height is clamped to zero.
    return { left, top, std::max(0, right - left), std::max(0, bottom - top) };
}

QString ToQString(std::string_view text)
{
    // The size is passed explicitly, so the view need not be null-terminated.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<KeyEventArgs> ToKeyEventArgs(const QKeyEvent& event)
{
    KeyEventArgs key;
    switch (event.key()) {
    case Qt::Key_Left:
        key.Key = "Left";
        break;
    case Qt::Key_Right:
        key.Key = "Right";
        break;
    case Qt::Key_Home:
        key.Key = "Home";
        break;
    case Qt::Key_End:
        key.Key = "End";
        break;
    case Qt::Key_C:
        key.Key = "C";
        break;
    default:
        return std::nullopt;
    }
    // Only Control, Shift and Alt are recorded; other modifiers are ignored.
    key.Control = (event.modifiers() & Qt::ControlModifier) != 0;
    key.Shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    key.Alt = (event.modifiers() & Qt::AltModifier) != 0;
    return key;
}

} // namespace tk::qt
