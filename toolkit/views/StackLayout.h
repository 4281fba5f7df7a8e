// StackLayout: places its children one after another, top to bottom or left to right, with
// spacing between them; children that ask to expand share the space left over.
#pragma once

#include "toolkit/views/LayoutView.h"
#include "toolkit/views/StackOrientation.h"

namespace tk {

/// Places its children one after another, top to bottom or left to right, with spacing between
/// them; children that ask to expand share the space left over.
class StackLayout : public LayoutView {
    TK_OBJECT(StackLayout, LayoutView)
public:
    static const BindableProperty& OrientationProperty;
    static const BindableProperty& SpacingProperty;

    StackOrientation Orientation() const
    {
        return GetValue(OrientationProperty).As<StackOrientation>();
    }
    void SetOrientation(StackOrientation orientation)
    {
        SetValue(OrientationProperty, Value(orientation));
    }
    /// Space between two children (6 unless set).
    double Spacing() const { return GetValue(SpacingProperty).As<double>(); }
    void SetSpacing(double spacing) { SetValue(SpacingProperty, Value(spacing)); }

protected:
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void LayoutChildren(double width, double height) override;
    void OnPropertyChanged(const BindableProperty& property) override;
};

} // namespace tk
