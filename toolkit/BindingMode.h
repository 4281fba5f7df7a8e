// The directions in which a binding moves values between its source and its target.
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

/// Default means the target property's default binding mode.
enum class BindingMode { Default, TwoWay, OneWay, OneWayToSource, OneTime };
BOOST_DESCRIBE_ENUM(BindingMode, Default, TwoWay, OneWay, OneWayToSource, OneTime)

} // namespace tk
