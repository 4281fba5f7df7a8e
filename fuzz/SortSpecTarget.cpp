// The sort spec's text form: a spec is made exactly for the texts that spell a 32-bit integer
// (blanks around it, one sign at most, decimal digits), and names the column and order that
// integer does. The integer is read here by hand, so a fault of the toolkit's own reader
// shows as a difference instead of being shared.
#include "fuzz/FuzzTargets.h"

#include "grid/SortSpec.h"
#include "grid/SortSpecParser.h"
#include "toolkit/Errors.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace fuzz {

namespace {

/// The integer `text` spells, if it spells one that fits 32 bits.
std::optional<std::int64_t> SpelledInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    constexpr std::int64_t beyond = std::int64_t { 1 } << 32;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = std::min(beyond, magnitude * 10 + (c - '0'));
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min()
        || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

void RunSortSpec(std::string_view input)
{
    const std::optional<std::int64_t> number = SpelledInteger(input);
    std::shared_ptr<grid::SortSpec> spec;
    try {
        spec = grid::SortSpecParser::Parse(input);
    } catch (const tk::OverflowError&) {
        Check(number && *number == std::numeric_limits<std::int32_t>::min(),
            "only the most negative integer overflows");
        return;
    }
    Check(static_cast<bool>(spec) == number.has_value(), "a spec for every integer text");
    if (spec) {
        Check(spec->ColumnIndex() == std::abs(*number), "the spec names the integer's column");
        Check((spec->Order() == grid::SortOrder::Descending) == (*number < 0),
            "a negative integer orders descending");
    }
    const tk::Value converted = grid::SortSpecParser::ConvertFromText(input);
    Check(converted.IsEmpty() == !spec, "the converter gives the parser's spec");
}

} // namespace fuzz
