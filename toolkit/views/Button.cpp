#include "toolkit/views/Button.h"

#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/TextMetrics.h"

namespace tk {

const BindableProperty& Button::TextProperty = BindableProperty::Create({ .Name = "Text",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Button::StaticType() });
const BindableProperty& Button::TextColorProperty = BindableProperty::Create({ .Name = "TextColor",
    .ReturnType = &TypeOf<Color>(),
    .DeclaringType = &Button::StaticType(),
    .DefaultValue = Value(Color::Default()) });
const BindableProperty& Button::FontSizeProperty = BindableProperty::Create({ .Name = "FontSize",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Button::StaticType(),
    .DefaultValue = Value(NamedSizes::GetNamedSize(NamedSize::Default)),
    .FromText = &NamedSizes::FontSizeFromText });
const BindableProperty& Button::CornerRadiusProperty
    = BindableProperty::Create({ .Name = "CornerRadius",
        .ReturnType = &TypeOf<double>(),
        .DeclaringType = &Button::StaticType(),
        .DefaultValue = Value(-1.0) });
const BindableProperty& Button::BorderColorProperty
    = BindableProperty::Create({ .Name = "BorderColor",
        .ReturnType = &TypeOf<Color>(),
        .DeclaringType = &Button::StaticType(),
        .DefaultValue = Value(Color::Default()) });
const BindableProperty& Button::BorderWidthProperty
    = BindableProperty::Create({ .Name = "BorderWidth",
        .ReturnType = &TypeOf<double>(),
        .DeclaringType = &Button::StaticType(),
        .DefaultValue = Value(0.0) });
const BindableProperty& Button::CommandProperty = BindableProperty::Create({ .Name = "Command",
    .ReturnType = &Command::StaticType(),
    .DeclaringType = &Button::StaticType() });
const BindableProperty& Button::CommandParameterProperty
    = BindableProperty::Create({ .Name = "CommandParameter",
        .ReturnType = &TypeInfo::Any(),
        .DeclaringType = &Button::StaticType() });

namespace {
// Space between the button's edge and its caption.
constexpr Thickness captionInsets { 12, 8 };
} // namespace

void Button::SendClicked()
{
    if (!IsEnabled()) {
        return;
    }
    Pressed.Raise(*this, EventArgs::Empty);
    Released.Raise(*this, EventArgs::Empty);
    Value parameter = CommandParameter();
    if (auto command = Command(); command && command->CanExecute(parameter)) {
        command->Execute(parameter);
    }
    Clicked.Raise(*this, EventArgs::Empty);
}

Size Button::OnMeasure(double widthConstraint, double)
{
    Font font;
    font.Size = FontSize();
    double border = BorderWidth();
    return TextMetrics::MeasureLine(
        Text(), font, { captionInsets.Left + border, captionInsets.Top + border }, widthConstraint);
}

void Button::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &TextProperty || &property == &FontSizeProperty
        || &property == &BorderWidthProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
