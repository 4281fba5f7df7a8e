// FontCache: the fonts views asked for, each made once. A font made anew finds its face again
// when first measured or drawn, which costs more than the text itself; views ask for a handful
// of fonts, so ToQFont shares them. The cache lives while a platform holds it, so no font
// outlives the application.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include <QFont>

#include "toolkit/Font.h"

namespace tk::qt {

/// The fonts views asked for, each made once.
class FontCache {
public:
    /// The cache shared by everyone who holds it now, made when nobody did.
    static std::shared_ptr<FontCache> Acquire();
    /// The shared cache, or null while nobody holds one.
    static std::shared_ptr<FontCache> Current();
    /// A new font for `font` on the application's font `base`.
    static QFont Make(const QFont& base, const Font& font);

    /// The font for `font` on the application's font (made again after that changes).
    QFont Get(const Font& font);

private:
    using Key = std::tuple<std::string, int, FontAttributes>;

    std::mutex mutex_;
    QFont base_;
    std::map<Key, QFont> fonts_;
};

} // namespace tk::qt
