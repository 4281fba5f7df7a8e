// Font attributes of text views and spans (flags: bold and italic may combine).
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

enum class FontAttributes { None = 0, Bold = 1, Italic = 2 };
BOOST_DESCRIBE_ENUM(FontAttributes, None, Bold, Italic)

/// Bold and italic combine, so the text form of both is "Bold, Italic".
constexpr bool DescribesFlags(FontAttributes)
{
    return true;
}

} // namespace tk
