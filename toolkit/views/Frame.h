// Frame: a content view drawn with a border, rounded corners and an optional shadow; it
// starts with a padding of 20 on every side.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/views/ContentView.h"

namespace tk {

/// A content view drawn with a border, rounded corners and an optional shadow; it starts with a
/// padding of 20 on every side.
class Frame : public ContentView {
    TK_OBJECT(Frame, ContentView)
public:
    static const BindableProperty& BorderColorProperty;
    static const BindableProperty& CornerRadiusProperty;
    static const BindableProperty& HasShadowProperty;

    /// Color::Default() draws no border.
    Color BorderColor() const { return GetValue(BorderColorProperty).As<Color>(); }
    void SetBorderColor(Color color) { SetValue(BorderColorProperty, Value(color)); }
    /// A negative radius means the platform's usual rounding.
    double CornerRadius() const { return GetValue(CornerRadiusProperty).As<double>(); }
    void SetCornerRadius(double radius) { SetValue(CornerRadiusProperty, Value(radius)); }
    bool HasShadow() const { return GetValue(HasShadowProperty).As<bool>(); }
    void SetHasShadow(bool shadow) { SetValue(HasShadowProperty, Value(shadow)); }

protected:
    Thickness DefaultPadding() const override { return { 20 }; }
};

} // namespace tk
