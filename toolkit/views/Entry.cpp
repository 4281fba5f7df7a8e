#include "toolkit/views/Entry.h"

#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/TextMetrics.h"

namespace tk {

const BindableProperty& Entry::TextProperty = BindableProperty::Create({ .Name = "Text",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Entry::StaticType(),
    .DefaultBindingMode = BindingMode::TwoWay,
    .PropertyChanged = &Entry::OnTextChanged });
const BindableProperty& Entry::PlaceholderProperty
    = BindableProperty::Create({ .Name = "Placeholder",
        .ReturnType = &TypeOf<std::string>(),
        .DeclaringType = &Entry::StaticType() });
const BindableProperty& Entry::IsPasswordProperty = BindableProperty::Create({ .Name = "IsPassword",
    .ReturnType = &TypeOf<bool>(),
    .DeclaringType = &Entry::StaticType(),
    .DefaultValue = Value(false) });
const BindableProperty& Entry::KeyboardProperty = BindableProperty::Create({ .Name = "Keyboard",
    .ReturnType = &TypeOf<tk::Keyboard>(),
    .DeclaringType = &Entry::StaticType(),
    .DefaultValue = Value(Keyboard::Default) });
const BindableProperty& Entry::TextColorProperty = BindableProperty::Create({ .Name = "TextColor",
    .ReturnType = &TypeOf<Color>(),
    .DeclaringType = &Entry::StaticType(),
    .DefaultValue = Value(Color::Default()) });
const BindableProperty& Entry::PlaceholderColorProperty
    = BindableProperty::Create({ .Name = "PlaceholderColor",
        .ReturnType = &TypeOf<Color>(),
        .DeclaringType = &Entry::StaticType(),
        .DefaultValue = Value(Color::Default()) });
const BindableProperty& Entry::FontSizeProperty = BindableProperty::Create({ .Name = "FontSize",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Entry::StaticType(),
    .DefaultValue = Value(NamedSizes::GetNamedSize(NamedSize::Default)),
    .FromText = &NamedSizes::FontSizeFromText });

namespace {
// Space between the box's edge and its text.
constexpr Thickness textInsets { 8, 6 };
} // namespace

void Entry::OnTextChanged(BindableObject& bindable, const Value& oldValue, const Value& newValue)
{
    auto& entry = static_cast<Entry&>(bindable);
    entry.TextChanged.Raise(entry,
        { oldValue.As<std::optional<std::string>>(), newValue.As<std::optional<std::string>>() });
}

void Entry::SendCompleted()
{
    if (IsEnabled()) {
        Completed.Raise(*this, EventArgs::Empty);
    }
}

Size Entry::OnMeasure(double widthConstraint, double)
{
    // Typed text scrolls inside the box instead of growing it, so a row of inputs keeps its
    // shares however long the text gets: the box is sized for its placeholder.
    Font font;
    font.Size = FontSize();
    return TextMetrics::MeasureLine(Placeholder(), font, textInsets, widthConstraint);
}

void Entry::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &PlaceholderProperty || &property == &FontSizeProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
