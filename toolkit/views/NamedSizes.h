// Named font sizes ("Large", "Micro", ...) and the fixed numbers they stand for, so pages
// and markup can ask for a size by name.
#pragma once

#include <string_view>

#include <boost/describe/enum.hpp>

#include "toolkit/Value.h"

namespace tk {

enum class NamedSize {
    Default,
    Micro,
    Small,
    Medium,
    Large,
    Body,
    Header,
    Title,
    Subtitle,
    Caption
};
BOOST_DESCRIBE_ENUM(
    NamedSize, Default, Micro, Small, Medium, Large, Body, Header, Title, Subtitle, Caption)

/// Named font sizes ("Large", "Micro", ...) and the numbers they stand for.
class NamedSizes {
public:
    /// The font size, in device-independent units, that `size` stands for; the same for
    /// every text view.
    static double GetNamedSize(NamedSize size);
    /// The converter from text of every FontSize property: a number ("17", "12.5") or a size
    /// name ("Large", "NamedSize.Large") becomes a double. Throws ArgumentError otherwise.
    static Value FontSizeFromText(std::string_view text);
};

} // namespace tk
