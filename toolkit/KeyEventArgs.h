// A key pressed on a focused view (or offered by a list to the view that owns it), named as the
// toolkit names keys, with the modifiers held, and whether a handler used it.
#pragma once

#include <string>

namespace tk {

/// A key press offered to a view's handlers.
struct KeyEventArgs {
    /// "Left", "Right", "Home", "End" or a letter ("C").
    std::string Key;
    bool Control = false;
    bool Shift = false;
    bool Alt = false;
    /// Set by a handler that used the key; the platform then gives it to nothing else.
    mutable bool Handled = false;
};

} // namespace tk
