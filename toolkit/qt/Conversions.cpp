#include "toolkit/qt/Conversions.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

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

namespace {

QFont MakeQFont(const QFont& base, const Font& font, int pixelSize)
{
    QFont result = base;
    if (font.Family && !font.Family->empty()) {
        result.setFamily(ToQString(*font.Family));
    }
    result.setPixelSize(pixelSize);
    auto attributes = static_cast<int>(font.Attributes);
    result.setBold((attributes & static_cast<int>(FontAttributes::Bold)) != 0);
    result.setItalic((attributes & static_cast<int>(FontAttributes::Italic)) != 0);
    return result;
}

/// The fonts asked for so far. A font made anew finds its face again when first measured or
/// drawn, which costs more than the text itself; views ask for a handful of fonts, so each is
/// made once (per application font) and shared.
class FontCache {
public:
    FontCache() { qAddPostRoutine(&FontCache::Clear); }

    static FontCache& Instance()
    {
        static FontCache cache;
        return cache;
    }

    QFont Get(const Font& font)
    {
        int pixelSize = std::max(1, static_cast<int>(std::lround(font.Size)));
        std::lock_guard lock(mutex_);
        QFont applicationFont = QApplication::font();
        if (!(applicationFont == base_)) {
            fonts_.clear();
            base_ = applicationFont;
        }
        Key key { font.Family.value_or(std::string()), pixelSize, font.Attributes };
        auto found = fonts_.find(key);
        if (found == fonts_.end()) {
            found = fonts_.emplace(std::move(key), MakeQFont(base_, font, pixelSize)).first;
        }
        return found->second;
    }

private:
    using Key = std::tuple<std::string, int, FontAttributes>;

    /// Fonts outlive no application: they are dropped with it.
    static void Clear()
    {
        auto& cache = Instance();
        std::lock_guard lock(cache.mutex_);
        cache.fonts_.clear();
        cache.base_ = QFont();
    }

    std::mutex mutex_;
    QFont base_;
    std::map<Key, QFont> fonts_;
};

} // namespace

QFont ToQFont(const Font& font)
{
    return FontCache::Instance().Get(font);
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
