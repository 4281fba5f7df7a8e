#include "toolkit/views/ActivityIndicator.h"

namespace tk {

const BindableProperty& ActivityIndicator::IsRunningProperty
    = BindableProperty::Create({ .Name = "IsRunning",
        .ReturnType = &TypeOf<bool>(),
        .DeclaringType = &ActivityIndicator::StaticType(),
        .DefaultValue = Value(false) });
const BindableProperty& ActivityIndicator::ColorProperty
    = BindableProperty::Create({ .Name = "Color",
        .ReturnType = &TypeOf<tk::Color>(),
        .DeclaringType = &ActivityIndicator::StaticType(),
        .DefaultValue = Value(tk::Color::Default()) });

Size ActivityIndicator::OnMeasure(double, double)
{
    return { 20, 20 };
}

} // namespace tk
