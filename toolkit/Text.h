// Small text helpers shared by the converters from text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

/// Small text helpers shared by the converters from text.
class Text {
public:
    static std::string_view Trim(std::string_view text);
    /// Splits at any of the separator characters, trimming each part and dropping empty ones.
    static std::vector<std::string_view> SplitList(
        std::string_view text, std::string_view separators);
    /// Parses a whole decimal number (invariant culture: '.' as the decimal point).
    static std::optional<double> ParseDouble(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    /// Replaces every occurrence of `from` (which must not be empty) by `to`.
    static std::string ReplaceAll(
        std::string_view text, std::string_view from, std::string_view to);
};

} // namespace tk
