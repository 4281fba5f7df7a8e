#include "grid/SortSpecParser.h"

#include "grid/SortSpec.h"

namespace grid {

std::shared_ptr<SortSpec> SortSpecParser::Parse(std::string_view text)
{
    std::int32_t number = 0;
    try {
        // The toolkit's integer parse: surrounding blanks and a leading sign are allowed.
        number = tk::TypeOf<std::int32_t>().FromText(text).As<std::int32_t>();
    } catch (const tk::Error&) {
        return nullptr;
    }
    return SortSpec::FromSignedIndex(number);
}

tk::Value SortSpecParser::ConvertFromText(std::string_view text)
{
    return tk::Value(Parse(text));
}

} // namespace grid
