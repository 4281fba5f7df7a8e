// RowDefinition: the height of one row of a grid layout (absolute, automatic or a star share).
#pragma once

#include "toolkit/BindableObject.h"
#include "toolkit/GridLength.h"

namespace tk {

/// The height of one row of a grid layout (absolute, automatic or a star share).
class RowDefinition : public BindableObject {
    TK_OBJECT(RowDefinition, BindableObject)
public:
    static const BindableProperty& HeightProperty;

    RowDefinition() = default;
    explicit RowDefinition(GridLength height) { SetHeight(height); }

    /// One star share unless set; a change lays out every grid that holds this definition.
    GridLength Height() const { return GetValue(HeightProperty).As<GridLength>(); }
    void SetHeight(GridLength height) { SetValue(HeightProperty, Value(height)); }
};

} // namespace tk
