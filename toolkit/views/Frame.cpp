/*
 * Registers the frame's border color, corner radius and shadow properties with the defaults its
 * header declares: the default color, a radius of -1 and a shadow turned on.
 */
#include "toolkit/views/Frame.h"

namespace tk {

const BindableProperty& Frame::BorderColorProperty
    = BindableProperty::Create({ .Name = "BorderColor",
        .ReturnType = &TypeOf<Color>(),
        .DeclaringType = &Frame::StaticType(),
        .DefaultValue = Value(Color::Default()) });
const BindableProperty& Frame::CornerRadiusProperty
    = BindableProperty::Create({ .Name = "CornerRadius",
        .ReturnType = &TypeOf<double>(),
        .DeclaringType = &Frame::StaticType(),
        .DefaultValue = Value(-1.0) });
const BindableProperty& Frame::HasShadowProperty = BindableProperty::Create({ .Name = "HasShadow",
    .ReturnType = &TypeOf<bool>(),
    .DeclaringType = &Frame::StaticType(),
    .DefaultValue = Value(true) });

} // namespace tk
