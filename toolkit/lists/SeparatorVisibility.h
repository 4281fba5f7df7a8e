// Whether a list view draws its own lines between rows.
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

enum class SeparatorVisibility { Default = 0, None = 1 };
BOOST_DESCRIBE_ENUM(SeparatorVisibility, Default, None)

} // namespace tk
