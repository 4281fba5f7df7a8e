// The kind of on-screen keyboard a text entry asks the platform for.
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

enum class Keyboard { Default, Text, Numeric, Email, Telephone, Url, Chat };
BOOST_DESCRIBE_ENUM(Keyboard, Default, Text, Numeric, Email, Telephone, Url, Chat)

} // namespace tk
