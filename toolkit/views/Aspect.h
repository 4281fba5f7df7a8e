// How an image is scaled into the bounds its view gets.
#pragma once

#include <boost/describe/enum.hpp>

namespace tk {

/// AspectFit shows the whole image (letterboxed), AspectFill covers the bounds (cropped),
/// Fill stretches it to the bounds.
enum class Aspect { AspectFit, AspectFill, Fill };
BOOST_DESCRIBE_ENUM(Aspect, AspectFit, AspectFill, Fill)

} // namespace tk
