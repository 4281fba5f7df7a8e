// The arguments of a list view's KeyPressed and SidewaysScrollRequested events: input the list
// itself does not use, offered to the view that owns the list (a grid moves across columns).
#pragma once

#include "toolkit/KeyEventArgs.h"

namespace tk {

/// A key the list offers to the view that owns it.
using ListKeyEventArgs = KeyEventArgs;

/// A sideways scroll the list offers to the view that owns it.
struct SidewaysScrollEventArgs {
    /// Pixels to move the content left (positive) or right.
    double Delta = 0;
    /// Set by a handler that scrolled.
    mutable bool Handled = false;
};

} // namespace tk
