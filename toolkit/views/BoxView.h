// BoxView: a plain rectangle of one colour, often an empty spacer.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/View.h"

namespace tk {

/// A plain rectangle of one colour, often an empty spacer.
class BoxView : public View {
    TK_OBJECT(BoxView, View)
public:
    static const BindableProperty& ColorProperty;
    static const BindableProperty& CornerRadiusProperty;

    /// Color::Default() draws nothing (only the background colour shows).
    tk::Color Color() const { return GetValue(ColorProperty).As<tk::Color>(); }
    void SetColor(tk::Color color) { SetValue(ColorProperty, Value(color)); }
    double CornerRadius() const { return GetValue(CornerRadiusProperty).As<double>(); }
    void SetCornerRadius(double radius) { SetValue(CornerRadiusProperty, Value(radius)); }

protected:
    /// 40 by 40 unless size requests say otherwise, so an empty box view in a stack is a
    /// spacer of 40.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
};

} // namespace tk
