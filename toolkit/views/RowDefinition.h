// RowDefinition: the height of one row of a grid layout (absolute, automatic or a star share).
#pragma once

#include "toolkit/BindableObject.h"
#include "toolkit/GridLength.h"
#include "toolkit/Property.h"

namespace tk {

/// The height of one row of a grid layout (absolute, automatic or a star share).
class RowDefinition : public BindableObject {
    TK_OBJECT(RowDefinition, BindableObject)
public:
    RowDefinition() = default;
    explicit RowDefinition(GridLength height) { SetHeight(height); }

    /// One star share unless set; a change lays out every grid that holds this definition.
    TK_PROPERTY(GridLength, Height, GridLength::Star());
};

} // namespace tk
