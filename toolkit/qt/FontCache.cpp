/*
 * Shares one FontCache through a weak pointer. Acquire returns it, making one if none is alive;
 * the cache lives only while some caller holds the shared_ptr. Current returns it without making
 * one. Get memoises fonts by family, pixel size and attributes, built on the application font, and
 * drops them all when that font changes.
 */
#include "toolkit/qt/FontCache.h"

#include <cmath>

#include <QApplication>

#include "toolkit/qt/Conversions.h"

namespace tk::qt {

namespace {

int PixelSize(const Font& font)
{
    // Sizes round to whole pixels and never fall below 1: 0.4 and 0 both become 1, and 12.5
    // becomes 13.
    return std::max(1, static_cast<int>(std::lround(font.Size)));
}

std::mutex& SharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::weak_ptr<FontCache>& Shared()
{
    static std::weak_ptr<FontCache> shared;
    return shared;
}

} // namespace

std::shared_ptr<FontCache> FontCache::Acquire()
{
    std::lock_guard lock(SharedMutex());
    auto cache = Shared().lock();
    // Under the lock, the check and the creation are one step, so two threads never make two
    // caches.
    if (!cache) {
        cache = std::make_shared<FontCache>();
        Shared() = cache;
    }
    return cache;
}

std::shared_ptr<FontCache> FontCache::Current()
{
    std::lock_guard lock(SharedMutex());
    return Shared().lock();
}

QFont FontCache::Make(const QFont& base, const Font& font)
{
    QFont result = base;
    // An unset or empty family keeps the base font's family.
    if (font.Family && !font.Family->empty()) {
        result.setFamily(ToQString(*font.Family));
    }
    result.setPixelSize(PixelSize(font));
    auto attributes = static_cast<int>(font.Attributes);
    result.setBold((attributes & static_cast<int>(FontAttributes::Bold)) != 0);
    result.setItalic((attributes & static_cast<int>(FontAttributes::Italic)) != 0);
    return result;
}

QFont FontCache::Get(const Font& font)
{
    QFont applicationFont = QApplication::font();
    std::lock_guard lock(mutex_);
    // The application font is compared on every call, so a change to it is picked up without any
    // notice.
    if (!(applicationFont == base_)) {
        fonts_.clear();
        base_ = applicationFont;
    }
    // An unset family and an empty family share one key, as Make treats both alike.
    Key key { font.Family.value_or(std::string()), PixelSize(font), font.Attributes };
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        found = fonts_.emplace(std::move(key), Make(base_, font)).first;
    }
    return found->second;
}

} // namespace tk::qt
