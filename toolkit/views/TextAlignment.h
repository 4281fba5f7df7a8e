// Where text sits inside a text view's own bounds, horizontally or vertically.
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

enum class TextAlignment { Start, Center, End };
BOOST_DESCRIBE_ENUM(TextAlignment, Start, Center, End)

} // namespace tk
