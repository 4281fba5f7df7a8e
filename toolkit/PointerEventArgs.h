// What a pointer (a mouse, a pen) did over a view with a pointer recogniser, and what the view's
// handler answers: whether it takes the pointer, and how the pointer looks over it.
#pragma once

#include "toolkit/Geometry.h"

namespace tk {

enum class PointerAction { Pressed, Moved, Released, Wheel };

/// How the pointer looks while it is over a view.
enum class PointerCursor { Default, ResizeHorizontal, Grab };

/// One pointer event, in the coordinates of the view the recogniser is on.
struct PointerEventArgs {
    PointerAction Action = PointerAction::Moved;
    Point Position;
    /// 2 for the press that completes a double click, else 1.
    int ClickCount = 1;
    /// Whether the button is held (a drag, for Moved).
    bool Pressed = false;
    /// For Wheel: how far the wheel or touchpad moves the content, in units (X sideways: a
    /// touchpad's sideways move, or the wheel with Shift held; positive: towards the end).
    Point Wheel;
    /// Set by a handler of Pressed to take the pointer: the moves and the release that follow
    /// come to it, and the views inside see nothing of the press (no tap). Set by a handler of
    /// Wheel that used the wheel.
    mutable bool Handled = false;
    /// Set by a handler to show the pointer this way over the view.
    mutable PointerCursor Cursor = PointerCursor::Default;
};

} // namespace tk
