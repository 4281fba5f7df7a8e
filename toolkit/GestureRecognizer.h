// Gesture recognisers attached to views; the platform turns input into their events.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/Command.h"
#include "toolkit/Element.h"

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
    static const BindableProperty& NumberOfTapsRequiredProperty;
    static const BindableProperty& CommandProperty;
    static const BindableProperty& CommandParameterProperty;

    std::int32_t NumberOfTapsRequired() const
    {
        return GetValue(NumberOfTapsRequiredProperty).As<std::int32_t>();
    }
    void SetNumberOfTapsRequired(std::int32_t taps)
    {
        SetValue(NumberOfTapsRequiredProperty, Value(taps));
    }
    std::shared_ptr<tk::Command> Command() const
    {
        return GetValue(CommandProperty).As<std::shared_ptr<tk::Command>>();
    }
    void SetCommand(const std::shared_ptr<tk::Command>& command)
    {
        SetValue(CommandProperty, Value(command));
    }

    /// Raised with the tapped view as sender.
    Event<EventArgs> Tapped;

    /// Delivers a tap on `view`: runs the command (when it can execute), then raises Tapped.
    void SendTapped(View& view);
};

} // namespace tk
