// Span: one run of styled text inside formatted text.
#pragma once

#include "toolkit/BindableObject.h"
#include "toolkit/Color.h"
#include "toolkit/FontAttributes.h"
#include "toolkit/Property.h"

namespace tk {

/// One run of styled text inside formatted text.
class Span : public BindableObject {
    TK_OBJECT(Span, BindableObject)
public:
    Span() = default;
    explicit Span(const std::string& text) { SetText(text); }

    TK_PROPERTY(std::string, Text, std::string());
    TK_PROPERTY(Color, TextColor, Color::Default());
    TK_PROPERTY(Color, BackgroundColor, Color::Default());
    /// A negative size means the view's own font size.
    TK_PROPERTY(double, FontSize, -1.0);
    TK_PROPERTY(std::optional<std::string>, FontFamily);
    TK_PROPERTY(tk::FontAttributes, FontAttributes, tk::FontAttributes::None);
};

} // namespace tk
