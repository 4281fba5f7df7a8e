// SortSpecParser: the converter from markup text to SortSpec ("2" = third column ascending,
// "-2" = third column descending). Registered as the SortSpec type's converter from text.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/Value.h"

namespace grid {

class SortSpec;

class SortSpecParser {
public:
    /// The spec for an integer text, or nothing when the text is not a 32-bit integer.
    /// Throws tk::OverflowError for the most negative 32-bit integer (see FromSignedIndex).
    static std::shared_ptr<SortSpec> Parse(std::string_view text);
    /// Parse as the toolkit's converters are called: an empty value for nothing.
    static tk::Value ConvertFromText(std::string_view text);
};

} // namespace grid
