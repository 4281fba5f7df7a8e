// The direction in which a stack layout places its children.
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

enum class StackOrientation { Vertical, Horizontal };
BOOST_DESCRIBE_ENUM(StackOrientation, Vertical, Horizontal)

} // namespace tk
