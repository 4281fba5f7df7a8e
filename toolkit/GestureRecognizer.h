// Gesture recognisers attached to views; the platform turns input into their events.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/Command.h"
#include "toolkit/Element.h"
#include "toolkit/Property.h"

namespace tk {

class View;

/// The base of the gesture recognisers attached to views; the platform turns input into their
/// events.
class GestureRecognizer : public Element {
    TK_OBJECT(GestureRecognizer, Element)
};

/// Recognises taps on a view (a number of taps in a row) and raises Tapped and runs its command.
class TapGestureRecognizer : public GestureRecognizer {
    TK_OBJECT(TapGestureRecognizer, GestureRecognizer)
public:
    TK_PROPERTY(std::int32_t, NumberOfTapsRequired, 1);
    TK_PROPERTY(std::shared_ptr<tk::Command>, Command);
    TK_PROPERTY(Value, CommandParameter);

    /// Raised with the tapped view as sender.
    Event<EventArgs> Tapped;

    /// Delivers a tap on `view`: runs the command (when it can execute), then raises Tapped.
    void SendTapped(View& view);
};

} // namespace tk
