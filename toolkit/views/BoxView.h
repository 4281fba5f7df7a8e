// BoxView: a plain rectangle of one colour, often an empty spacer.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"

namespace tk {

/// A plain rectangle of one colour, often an empty spacer.
class BoxView : public View {
    TK_OBJECT(BoxView, View)
public:
    /// Color::Default() draws nothing (only the background colour shows).
    TK_PROPERTY(tk::Color, Color, tk::Color::Default());
    TK_PROPERTY(double, CornerRadius, 0.0);

protected:
    /// 40 by 40 unless size requests say otherwise, so an empty box view in a stack is a
    /// spacer of 40.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
};

} // namespace tk
