// TextCollator: the current locale's collation of UTF-8 text through ICU, as comparisons and as
// sort keys (byte strings that compare, byte by byte, as their texts collate).
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace grid {

/// Collation keys of texts in the current locale's order (ICU).
class TextCollator {
public:
    /// The collator of ICU's default locale (from the environment; the root collation for the
    /// C and POSIX locales); throws tk::Error when ICU has none.
    TextCollator();
    ~TextCollator();
    TextCollator(const TextCollator&) = delete;
    TextCollator& operator=(const TextCollator&) = delete;

    /// Negative, zero or positive as `a` collates before, with or after `b`.
    int Compare(std::string_view a, std::string_view b) const;
    /// Appends the sort key of `text` to `keys` (without ICU's closing zero byte).
    void AppendSortKey(std::string_view text, std::string& keys) const;

private:
    UCollator* collator_ = nullptr;
    /// UTF-16 text and key bytes, reused from call to call.
    mutable std::u16string utf16_;
    mutable std::string key_;
};

} // namespace grid
