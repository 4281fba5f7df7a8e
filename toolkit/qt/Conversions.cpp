#include "toolkit/qt/Conversions.h"

#include <cmath>

#include <QApplication>

namespace tk::qt {

QColor ToQColor(const Color& color, const QColor& fallback)
{
    if (color.IsDefault()) {
        return fallback;
    }
    return QColor::fromRgbF(static_cast<float>(color.R()), static_cast<float>(color.G()),
        static_cast<float>(color.B()), static_cast<float>(color.A()));
}

QFont ToQFont(const Font& font)
{
    QFont result = QApplication::font();
    if (font.Family && !font.Family->empty()) {
        result.setFamily(ToQString(*font.Family));
    }
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Size))));
    auto attributes = static_cast<int>(font.Attributes);
    result.setBold((attributes & static_cast<int>(FontAttributes::Bold)) != 0);
    result.setItalic((attributes & static_cast<int>(FontAttributes::Italic)) != 0);
    return result;
}

QRect ToQRect(const Rect& rect)
{
    auto left = static_cast<int>(std::lround(rect.X));
    auto top = static_cast<int>(std::lround(rect.Y));
    auto right = static_cast<int>(std::lround(rect.Right()));
    auto bottom = static_cast<int>(std::lround(rect.Bottom()));
    return { left, top, std::max(0, right - left), std::max(0, bottom - top) };
}

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tk::qt
