#include "toolkit/views/Label.h"

#include <algorithm>

#include "toolkit/IPlatform.h"
#include "toolkit/views/NamedSizes.h"

namespace tk {

const BindableProperty& Label::TextProperty = BindableProperty::Create({ .Name = "Text",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Label::StaticType() });
const BindableProperty& Label::FormattedTextProperty
    = BindableProperty::Create({ .Name = "FormattedText",
        .ReturnType = &FormattedString::StaticType(),
        .DeclaringType = &Label::StaticType(),
        .PropertyChanged = &Label::OnFormattedTextChanged });
const BindableProperty& Label::FontSizeProperty = BindableProperty::Create({ .Name = "FontSize",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Label::StaticType(),
    .DefaultValue = Value(NamedSizes::GetNamedSize(NamedSize::Default)),
    .FromText = &NamedSizes::FontSizeFromText });
const BindableProperty& Label::FontFamilyProperty = BindableProperty::Create({ .Name = "FontFamily",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Label::StaticType() });
const BindableProperty& Label::FontAttributesProperty
    = BindableProperty::Create({ .Name = "FontAttributes",
        .ReturnType = &TypeOf<tk::FontAttributes>(),
        .DeclaringType = &Label::StaticType(),
        .DefaultValue = Value(FontAttributes::None) });
const BindableProperty& Label::TextColorProperty = BindableProperty::Create({ .Name = "TextColor",
    .ReturnType = &TypeOf<Color>(),
    .DeclaringType = &Label::StaticType(),
    .DefaultValue = Value(Color::Default()) });
const BindableProperty& Label::HorizontalTextAlignmentProperty
    = BindableProperty::Create({ .Name = "HorizontalTextAlignment",
        .ReturnType = &TypeOf<TextAlignment>(),
        .DeclaringType = &Label::StaticType(),
        .DefaultValue = Value(TextAlignment::Start) });
const BindableProperty& Label::VerticalTextAlignmentProperty
    = BindableProperty::Create({ .Name = "VerticalTextAlignment",
        .ReturnType = &TypeOf<TextAlignment>(),
        .DeclaringType = &Label::StaticType(),
        .DefaultValue = Value(TextAlignment::Start) });
const BindableProperty& Label::LineBreakModeProperty
    = BindableProperty::Create({ .Name = "LineBreakMode",
        .ReturnType = &TypeOf<tk::LineBreakMode>(),
        .DeclaringType = &Label::StaticType(),
        .DefaultValue = Value(LineBreakMode::WordWrap) });

Label::~Label()
{
    UnwatchSpans();
}

void Label::OnFormattedTextChanged(BindableObject& bindable, const Value&, const Value& newValue)
{
    auto& label = static_cast<Label&>(bindable);
    label.UnwatchSpans();
    auto text = newValue.As<std::shared_ptr<FormattedString>>();
    if (!text) {
        return;
    }
    for (const auto& span : text->Spans) {
        if (!span) {
            continue;
        }
        span->SetInheritedBindingContext(label.BindingContext());
        EventToken token = span->AddPropertyChanged(
            [&label](Object&, const PropertyChangedEventArgs&) { label.InvalidateMeasure(); });
        label.spanWatches_.push_back({ span, token });
    }
}

void Label::UnwatchSpans()
{
    for (const auto& watch : spanWatches_) {
        watch.Watched->RemovePropertyChanged(watch.Token);
    }
    spanWatches_.clear();
}

void Label::OnBindingContextChanged()
{
    View::OnBindingContextChanged();
    Value context = BindingContext();
    for (const auto& watch : spanWatches_) {
        watch.Watched->SetInheritedBindingContext(context);
    }
}

bool Label::ShowsOptionsByFilling() const
{
    auto matches = [](LayoutAlignment placed, TextAlignment aligned) {
        switch (placed) {
        case LayoutAlignment::Fill:
            return true;
        case LayoutAlignment::Start:
            return aligned == TextAlignment::Start;
        case LayoutAlignment::Center:
            return aligned == TextAlignment::Center;
        case LayoutAlignment::End:
            return aligned == TextAlignment::End;
        }
        return false;
    };
    return matches(HorizontalOptions().Alignment, HorizontalTextAlignment())
        && matches(VerticalOptions().Alignment, VerticalTextAlignment())
        && BackgroundColor() == Color::Default();
}

Size Label::OnMeasure(double widthConstraint, double)
{
    Font font = GetFont();
    std::string text;
    if (auto formatted = FormattedText()) {
        text = formatted->ToString();
        // A span may ask for a larger font than the label's; size the text for the largest.
        for (const auto& span : formatted->Spans) {
            if (span) {
                font.Size = std::max(font.Size, span->FontSize());
            }
        }
    } else if (auto plain = Text()) {
        text = std::move(*plain);
    }
    if (text.empty()) {
        return {};
    }
    return Platform::Current().MeasureText(text, font, widthConstraint, LineBreakMode());
}

void Label::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &TextProperty || &property == &FormattedTextProperty
        || &property == &FontSizeProperty || &property == &FontFamilyProperty
        || &property == &FontAttributesProperty || &property == &LineBreakModeProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
