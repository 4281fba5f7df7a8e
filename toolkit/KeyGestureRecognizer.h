// KeyGestureRecognizer: keys pressed while its view has the focus, offered to the view's code
// before the platform's own use of them (a focused button taps on Enter).
#pragma once

#include "toolkit/Event.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/KeyEventArgs.h"

namespace tk {

class View;

/// Raises KeyPressed for the keys pressed while its view has the focus. A handler that sets
/// Handled takes the key: the platform does nothing else with it. A view with one takes the
/// focus on a platform with a keyboard.
class KeyGestureRecognizer : public GestureRecognizer {
    TK_OBJECT(KeyGestureRecognizer, GestureRecognizer)
public:
    /// Raised with the view as sender.
    Event<KeyEventArgs> KeyPressed;

    /// Delivers a key pressed on `view` (from the platform or a test).
    void SendKey(View& view, const KeyEventArgs& key);
};

} // namespace tk
