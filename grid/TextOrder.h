// TextOrder: how text keys order the grid's rows: by their bytes (Ordinal, the default) or by
// the current locale's collation (Culture: "Éclair" beside "eclair", not after "zoe").
#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

namespace grid {

enum class TextOrder : std::int32_t { Ordinal = 0, Culture = 1 };
BOOST_DESCRIBE_ENUM(TextOrder, Ordinal, Culture)

} // namespace grid
