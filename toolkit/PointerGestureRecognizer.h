// PointerGestureRecognizer: presses, moves and releases of a pointer over a view, seen before
// the views inside it see them, so the view can take a press (a drag on a divider) from them.
#pragma once

#include "toolkit/Event.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/PointerEventArgs.h"

namespace tk {

class View;

/// Raises PointerChanged for the pointer's presses, moves (also while no button is held) and
/// releases over its view. A handler that sets Handled on a press takes the pointer until its
/// release; a press nobody takes goes on to the views inside as usual.
class PointerGestureRecognizer : public GestureRecognizer {
    TK_OBJECT(PointerGestureRecognizer, GestureRecognizer)
public:
    /// Raised with the view as sender.
    Event<PointerEventArgs> PointerChanged;

    /// Delivers a pointer event over `view` (from the platform or a test).
    void SendPointer(View& view, const PointerEventArgs& pointer);
};

} // namespace tk
