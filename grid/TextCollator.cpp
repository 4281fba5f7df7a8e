#include "grid/TextCollator.h"

#include <string>

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include "toolkit/Errors.h"

namespace grid {

TextCollator::TextCollator()
{
    // A program in the C or POSIX locale gets ICU's en_US_POSIX, which orders ASCII by its
    // codes ("Zed" before "apple"); the root collation is what a person reading the list
    // expects there.
    std::string_view locale = uloc_getDefault();
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.starts_with("en_US_POSIX") ? "" : locale.data(), &status);
    if (U_FAILURE(status)) {
        throw tk::Error(
            std::string("The locale's collation is not available: ") + u_errorName(status) + ".");
    }
}

TextCollator::~TextCollator()
{
    ucol_close(collator_);
}

int TextCollator::Compare(std::string_view a, std::string_view b) const
{
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
        b.data(), static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) {
        // Text that is not UTF-8 falls back to its bytes.
        int compared = a.compare(b);
        return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

void TextCollator::AppendSortKey(std::string_view text, std::string& keys) const
{
    // UTF-8 to UTF-16 (ill-formed bytes become U+FFFD), then the key.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    utf16_.resize(text.size() + 1);
    u_strFromUTF8WithSub(utf16_.data(), static_cast<int32_t>(utf16_.size()), &length, text.data(),
        static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        keys.append(text);
        return;
    }
    if (key_.size() < 64) {
        key_.resize(64);
    }
    auto* bytes = reinterpret_cast<uint8_t*>(key_.data());
    int32_t needed = ucol_getSortKey(collator_, reinterpret_cast<const UChar*>(utf16_.data()),
        length, bytes, static_cast<int32_t>(key_.size()));
    if (needed > static_cast<int32_t>(key_.size())) {
        key_.resize(static_cast<std::size_t>(needed));
        bytes = reinterpret_cast<uint8_t*>(key_.data());
        needed = ucol_getSortKey(collator_, reinterpret_cast<const UChar*>(utf16_.data()), length,
            bytes, static_cast<int32_t>(key_.size()));
    }
    // The key ends with a zero byte, which orders nothing.
    keys.append(key_.data(), static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));
}

} // namespace grid
