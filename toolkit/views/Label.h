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
#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/TextAlignment.h"

namespace tk {

class IPlatform;

/// Shows read-only text, plain or formatted, in a font, colour and alignment of its own.
class Label : public View {
    TK_OBJECT(Label, View)

    void OnFormattedTextChanged(const std::shared_ptr<FormattedString>& text);

public:
    ~Label() override;

    /// Nothing until set.
    TK_PROPERTY(std::optional<std::string>, Text);
    /// Shown in place of Text when set. The label watches the spans present when it is assigned
    /// (their changes lay the label out again) and gives them its binding context.
    TK_PROPERTY(std::shared_ptr<FormattedString>, FormattedText,
        tk::OnChanged<&Label::OnFormattedTextChanged>);
    /// Markup also takes a named size ("Large").
    TK_PROPERTY(double, FontSize, NamedSizes::GetNamedSize(NamedSize::Default),
        tk::FromText(&NamedSizes::FontSizeFromText));
    /// Nothing means the platform's default face.
    TK_PROPERTY(std::optional<std::string>, FontFamily);
    TK_PROPERTY(tk::FontAttributes, FontAttributes, tk::FontAttributes::None);
    /// Color::Default() means the platform's default text colour.
    TK_PROPERTY(Color, TextColor, Color::Default());
    TK_PROPERTY(TextAlignment, HorizontalTextAlignment, TextAlignment::Start);
    TK_PROPERTY(TextAlignment, VerticalTextAlignment, TextAlignment::Start);
    /// Word wrapping unless set.
    TK_PROPERTY(tk::LineBreakMode, LineBreakMode, tk::LineBreakMode::WordWrap);

    /// The font the text is drawn in.
    Font GetFont() const { return { FontFamily(), FontSize(), FontAttributes() }; }

    /// True while its text alignments match its layout options and it paints no background
    /// of its own: a row of labels then lays out without measuring any text.
    bool ShowsOptionsByFilling() const override;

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

    /// The last plain text measured: a layout pass measures a label more than once at the same
    /// width, and text measurement is the costly part of it. Dropped when a property that the
    /// measurement reads changes.
    struct MeasuredText {
        const IPlatform* Platform = nullptr;
        double WidthConstraint = 0;
        Size Measured;
    };

    void UnwatchSpans();

    std::vector<SpanWatch> spanWatches_;
    std::optional<MeasuredText> measured_;
};

} // namespace tk
