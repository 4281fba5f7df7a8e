// SortOrder: whether and in which direction a column orders the grid's rows.
#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

namespace grid {

enum class SortOrder : std::int32_t { None = 0, Ascending = 1, Descending = 2 };
BOOST_DESCRIBE_ENUM(SortOrder, None, Ascending, Descending)

} // namespace grid
