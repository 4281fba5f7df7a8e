// Arguments of a text entry's TextChanged event: the text before and after the change
// (nothing when the entry had, or has, no text at all).
#pragma once

#include <optional>
#include <string>

namespace tk {

/// Arguments of a text entry's TextChanged event: the text before and after the change.
struct TextChangedEventArgs {
    std::optional<std::string> OldTextValue;
    std::optional<std::string> NewTextValue;
};

} // namespace tk
