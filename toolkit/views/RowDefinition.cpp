/*
 * Registers the bindable Height property of a row definition, one star share by default.
 */
#include "toolkit/views/RowDefinition.h"

namespace tk {

const BindableProperty& RowDefinition::HeightProperty = BindableProperty::Create({ .Name = "Height",
    .ReturnType = &TypeOf<GridLength>(),
    .DeclaringType = &RowDefinition::StaticType(),
    .DefaultValue = Value(GridLength::Star()) });

} // namespace tk
