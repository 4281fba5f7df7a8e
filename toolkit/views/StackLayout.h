// StackLayout: places its children one after another, top to bottom or left to right, with
// spacing between them; children that ask to expand share the space left over.
#pragma once

#include "toolkit/Property.h"
#include "toolkit/views/LayoutView.h"
#include "toolkit/views/StackOrientation.h"

namespace tk {

/// Places its children one after another, top to bottom or left to right, with spacing between
/// them; children that ask to expand share the space left over.
class StackLayout : public LayoutView {
    TK_OBJECT(StackLayout, LayoutView)
public:
    TK_PROPERTY(StackOrientation, Orientation, StackOrientation::Vertical);
    /// Space between two children (6 unless set).
    TK_PROPERTY(double, Spacing, 6.0);

protected:
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void LayoutChildren(double width, double height) override;
    void OnPropertyChanged(const BindableProperty& property) override;
};

} // namespace tk
