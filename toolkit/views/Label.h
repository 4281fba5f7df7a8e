// Label: shows read-only text, plain or formatted, in a font, colour and alignment of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/Font.h"
#include "toolkit/FormattedString.h"
#include "toolkit/LineBreakMode.h"
#include "toolkit/View.h"
#include "toolkit/views/TextAlignment.h"

namespace tk {

/// Shows read-only text, plain or formatted, in a font, colour and alignment of its own.
class Label : public View {
    TK_OBJECT(Label, View)
public:
    static const BindableProperty& TextProperty;
    static const BindableProperty& FormattedTextProperty;
    static const BindableProperty& FontSizeProperty;
    static const BindableProperty& FontFamilyProperty;
    static const BindableProperty& FontAttributesProperty;
    static const BindableProperty& TextColorProperty;
    static const BindableProperty& HorizontalTextAlignmentProperty;
    static const BindableProperty& VerticalTextAlignmentProperty;
    static const BindableProperty& LineBreakModeProperty;

    ~Label() override;

    /// Nothing until set.
    std::optional<std::string> Text() const
    {
        return GetValue(TextProperty).As<std::optional<std::string>>();
    }
    void SetText(std::optional<std::string> text)
    {
        SetValue(TextProperty, Value(std::move(text)));
    }
    /// Shown in place of Text when set. The label watches the spans present when it is assigned
    /// (their changes lay the label out again) and gives them its binding context.
    std::shared_ptr<FormattedString> FormattedText() const
    {
        return GetValue(FormattedTextProperty).As<std::shared_ptr<FormattedString>>();
    }
    void SetFormattedText(const std::shared_ptr<FormattedString>& text)
    {
        SetValue(FormattedTextProperty, Value(text));
    }
    /// Markup also takes a named size ("Large").
    double FontSize() const { return GetValue(FontSizeProperty).As<double>(); }
    void SetFontSize(double size) { SetValue(FontSizeProperty, Value(size)); }
    /// Nothing means the platform's default face.
    std::optional<std::string> FontFamily() const
    {
        return GetValue(FontFamilyProperty).As<std::optional<std::string>>();
    }
    void SetFontFamily(std::optional<std::string> family)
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
    /// Color::Default() means the platform's default text colour.
    Color TextColor() const { return GetValue(TextColorProperty).As<Color>(); }
    void SetTextColor(Color color) { SetValue(TextColorProperty, Value(color)); }
    TextAlignment HorizontalTextAlignment() const
    {
        return GetValue(HorizontalTextAlignmentProperty).As<TextAlignment>();
    }
    void SetHorizontalTextAlignment(TextAlignment alignment)
    {
        SetValue(HorizontalTextAlignmentProperty, Value(alignment));
    }
    TextAlignment VerticalTextAlignment() const
    {
        return GetValue(VerticalTextAlignmentProperty).As<TextAlignment>();
    }
    void SetVerticalTextAlignment(TextAlignment alignment)
    {
        SetValue(VerticalTextAlignmentProperty, Value(alignment));
    }
    /// Word wrapping unless set.
    tk::LineBreakMode LineBreakMode() const
    {
        return GetValue(LineBreakModeProperty).As<tk::LineBreakMode>();
    }
    void SetLineBreakMode(tk::LineBreakMode mode) { SetValue(LineBreakModeProperty, Value(mode)); }

    /// The font the text is drawn in.
    Font GetFont() const { return { FontFamily(), FontSize(), FontAttributes() }; }

protected:
    /// The size of the shown text as the platform measures it; nothing to show measures 0x0.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void OnPropertyChanged(const BindableProperty& property) override;
    void OnBindingContextChanged() override;

private:
    struct SpanWatch {
        std::shared_ptr<Span> Watched;
        EventToken Token = 0;
    };

    static void OnFormattedTextChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
    void UnwatchSpans();

    std::vector<SpanWatch> spanWatches_;
};

} // namespace tk
