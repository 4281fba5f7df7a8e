// The arguments of a list view's KeyPressed and SidewaysScrollRequested events: input the list
// itself does not use, offered to the view that owns the list (a grid moves across columns).
#pragma once

#include <string>

namespace tk {

/// A key the list offers to the view that owns it.
struct ListKeyEventArgs {
    /// "Left", "Right", "Home", "End" or a letter ("C").
    std::string Key;
    bool Control = false;
    bool Shift = false;
    bool Alt = false;
    /// Set by a handler that used the key.
    mutable bool Handled = false;
};

/// A sideways scroll the list offers to the view that owns it.
struct SidewaysScrollEventArgs {
    /// Pixels to move the content left (positive) or right.
    double Delta = 0;
    /// Set by a handler that scrolled.
    mutable bool Handled = false;
};

} // namespace tk
