// ColumnDefinition: the width of one column of a grid layout (absolute, automatic or a star share).
#pragma once

#include "toolkit/BindableObject.h"
#include "toolkit/GridLength.h"
#include "toolkit/Property.h"

namespace tk {

/// The width of one column of a grid layout (absolute, automatic or a star share).
class ColumnDefinition : public BindableObject {
    TK_OBJECT(ColumnDefinition, BindableObject)
public:
    ColumnDefinition() = default;
    explicit ColumnDefinition(GridLength width) { SetWidth(width); }

    /// One star share unless set; a change lays out every grid that holds this definition.
    TK_PROPERTY(GridLength, Width, GridLength::Star());
};

} // namespace tk
