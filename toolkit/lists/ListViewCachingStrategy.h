// How a list view treats the cells of rows that scroll out of its viewport.
#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

namespace tk {

/// RetainElement releases such cells and creates new ones per item; RecycleElement keeps them
/// and binds them to the items that scroll in.
enum class ListViewCachingStrategy : std::int32_t { RetainElement = 0, RecycleElement = 1 };
BOOST_DESCRIBE_ENUM(ListViewCachingStrategy, RetainElement, RecycleElement)

} // namespace tk
