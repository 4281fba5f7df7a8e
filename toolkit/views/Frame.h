// Frame: a content view drawn with a border, rounded corners and an optional shadow; it
// starts with a padding of 20 on every side.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/Property.h"
#include "toolkit/views/ContentView.h"

namespace tk {

/// A content view drawn with a border, rounded corners and an optional shadow; it starts with a
/// padding of 20 on every side.
class Frame : public ContentView {
    TK_OBJECT(Frame, ContentView)
public:
    /// Color::Default() draws no border.
    TK_PROPERTY(Color, BorderColor, Color::Default());
    /// A negative radius means the platform's usual rounding.
    TK_PROPERTY(double, CornerRadius, -1.0);
    TK_PROPERTY(bool, HasShadow, true);

protected:
    Thickness DefaultPadding() const override { return { 20 }; }
};

} // namespace tk
