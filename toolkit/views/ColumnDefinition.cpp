/*
 * Registers the Width bindable property of a column definition, whose default is one star share.
 */
#include "toolkit/views/ColumnDefinition.h"

namespace tk {

const BindableProperty& ColumnDefinition::WidthProperty
    = BindableProperty::Create({ .Name = "Width",
        .ReturnType = &TypeOf<GridLength>(),
        .DeclaringType = &ColumnDefinition::StaticType(),
        .DefaultValue = Value(GridLength::Star()) });

} // namespace tk
