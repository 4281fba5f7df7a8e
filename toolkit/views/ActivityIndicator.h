// ActivityIndicator: a spinning busy sign, shown running or still.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"

namespace tk {

/// A spinning busy sign, shown running or still.
class ActivityIndicator : public View {
    TK_OBJECT(ActivityIndicator, View)
public:
    TK_PROPERTY(bool, IsRunning, false);
    /// Color::Default() means the platform's.
    TK_PROPERTY(tk::Color, Color, tk::Color::Default());

protected:
    /// Always 20 by 20.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
};

} // namespace tk
