// ActivityIndicator: a spinning busy sign, shown running or still.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/View.h"

namespace tk {

/// A spinning busy sign, shown running or still.
class ActivityIndicator : public View {
    TK_OBJECT(ActivityIndicator, View)
public:
    static const BindableProperty& IsRunningProperty;
    static const BindableProperty& ColorProperty;

    bool IsRunning() const { return GetValue(IsRunningProperty).As<bool>(); }
    void SetIsRunning(bool running) { SetValue(IsRunningProperty, Value(running)); }
    /// Color::Default() means the platform's.
    tk::Color Color() const { return GetValue(ColorProperty).As<tk::Color>(); }
    void SetColor(tk::Color color) { SetValue(ColorProperty, Value(color)); }

protected:
    /// Always 20 by 20.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
};

} // namespace tk
