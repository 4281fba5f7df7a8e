#include "toolkit/views/Switch.h"

namespace tk {

const BindableProperty& Switch::IsToggledProperty = BindableProperty::Create({ .Name = "IsToggled",
    .ReturnType = &TypeOf<bool>(),
    .DeclaringType = &Switch::StaticType(),
    .DefaultValue = Value(false),
    .DefaultBindingMode = BindingMode::TwoWay,
    .PropertyChanged = &Switch::OnIsToggledChanged });
const BindableProperty& Switch::OnColorProperty = BindableProperty::Create({ .Name = "OnColor",
    .ReturnType = &TypeOf<Color>(),
    .DeclaringType = &Switch::StaticType(),
    .DefaultValue = Value(Color::Default()) });

void Switch::OnIsToggledChanged(BindableObject& bindable, const Value&, const Value& newValue)
{
    auto& toggle = static_cast<Switch&>(bindable);
    toggle.Toggled.Raise(toggle, { newValue.As<bool>() });
}

Size Switch::OnMeasure(double, double)
{
    return { 51, 31 };
}

} // namespace tk
