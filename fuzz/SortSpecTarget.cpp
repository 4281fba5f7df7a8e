// The sort spec's text form: a spec is made exactly for the texts the toolkit reads as a
// 32-bit integer, and names the column and order that integer does.
#include "fuzz/FuzzTargets.h"

#include "grid/SortSpec.h"
#include "grid/SortSpecParser.h"
#include "toolkit/Errors.h"

#include <cstdlib>
#include <limits>
#include <optional>

namespace fuzz {

void RunSortSpec(std::string_view input)
{
    std::optional<std::int32_t> number;
    try {
        number = tk::TypeOf<std::int32_t>().FromText(input).As<std::int32_t>();
    } catch (const tk::Error&) {
    }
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
