// Switch: an on/off toggle that raises Toggled with its new state.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/Event.h"
#include "toolkit/View.h"
#include "toolkit/views/ToggledEventArgs.h"

namespace tk {

/// An on/off toggle that raises Toggled with its new state.
class Switch : public View {
    TK_OBJECT(Switch, View)
public:
    static const BindableProperty& IsToggledProperty;
    static const BindableProperty& OnColorProperty;

    /// Off unless set; binds two-way by default.
    bool IsToggled() const { return GetValue(IsToggledProperty).As<bool>(); }
    void SetIsToggled(bool toggled) { SetValue(IsToggledProperty, Value(toggled)); }
    /// The switch's colour while on; Color::Default() means the platform's.
    Color OnColor() const { return GetValue(OnColorProperty).As<Color>(); }
    void SetOnColor(Color color) { SetValue(OnColorProperty, Value(color)); }

    /// Raised after IsToggled changed (from code or from the user).
    Event<ToggledEventArgs> Toggled;

protected:
    /// A switch is always 51 by 31.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;

private:
    static void OnIsToggledChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
};

} // namespace tk
