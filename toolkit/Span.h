// Span: one run of styled text inside formatted text.
#pragma once

#include "toolkit/BindableObject.h"
#include "toolkit/Color.h"
#include "toolkit/FontAttributes.h"

namespace tk {

/// One run of styled text inside formatted text.
class Span : public BindableObject {
    TK_OBJECT(Span, BindableObject)
public:
    static const BindableProperty& TextProperty;
    static const BindableProperty& TextColorProperty;
    static const BindableProperty& BackgroundColorProperty;
    static const BindableProperty& FontSizeProperty;
    static const BindableProperty& FontFamilyProperty;
    static const BindableProperty& FontAttributesProperty;

    Span() = default;
    explicit Span(std::string text) { SetText(std::move(text)); }

    std::string Text() const
    {
        return GetValue(TextProperty).As<std::optional<std::string>>().value_or("");
    }
    void SetText(std::string text) { SetValue(TextProperty, Value(std::move(text))); }
    Color TextColor() const { return GetValue(TextColorProperty).As<Color>(); }
    void SetTextColor(Color color) { SetValue(TextColorProperty, Value(color)); }
    Color BackgroundColor() const { return GetValue(BackgroundColorProperty).As<Color>(); }
    void SetBackgroundColor(Color color) { SetValue(BackgroundColorProperty, Value(color)); }
    /// A negative size means the view's own font size.
    double FontSize() const { return GetValue(FontSizeProperty).As<double>(); }
    void SetFontSize(double size) { SetValue(FontSizeProperty, Value(size)); }
    std::optional<std::string> FontFamily() const
    {
        return GetValue(FontFamilyProperty).As<std::optional<std::string>>();
    }
    void SetFontFamily(std::string family)
    {
        SetValue(FontFamilyProperty, Value(std::move(family)));
    }
    tk::FontAttributes FontAttributes() const
    {
        return GetValue(FontAttributesProperty).As<tk::FontAttributes>();
    }
    void SetFontAttributes(tk::FontAttributes attributes)
    {
        SetValue(FontAttributesProperty, Value(attributes));
    }
};

} // namespace tk
