#include "toolkit/views/BoxView.h"

namespace tk {

const BindableProperty& BoxView::ColorProperty = BindableProperty::Create({ .Name = "Color",
    .ReturnType = &TypeOf<tk::Color>(),
    .DeclaringType = &BoxView::StaticType(),
    .DefaultValue = Value(tk::Color::Default()) });
const BindableProperty& BoxView::CornerRadiusProperty
    = BindableProperty::Create({ .Name = "CornerRadius",
        .ReturnType = &TypeOf<double>(),
        .DeclaringType = &BoxView::StaticType(),
        .DefaultValue = Value(0.0) });

Size BoxView::OnMeasure(double, double)
{
    return { 40, 40 };
}

} // namespace tk
