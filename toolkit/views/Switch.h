// Switch: an on/off toggle that raises Toggled with its new state.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/Event.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/views/ToggledEventArgs.h"

namespace tk {

/// An on/off toggle that raises Toggled with its new state.
class Switch : public View {
    TK_OBJECT(Switch, View)

    void OnIsToggledChanged(const bool& toggled) { Toggled.Raise(*this, { toggled }); }

public:
    /// Off unless set; binds two-way by default.
    TK_PROPERTY(bool, IsToggled, false, tk::TwoWay, tk::OnChanged<&Switch::OnIsToggledChanged>);
    /// The switch's colour while on; Color::Default() means the platform's.
    TK_PROPERTY(Color, OnColor, Color::Default());

    /// Raised after IsToggled changed (from code or from the user).
    Event<ToggledEventArgs> Toggled;

protected:
    /// A switch is always 51 by 31.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
};

} // namespace tk
