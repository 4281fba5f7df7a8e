// LayoutView: the base of the layouts that arrange a collection of child views (the grid
// layout and the stack layout): the children, the padding, and placing one child in the
// region its layout gives it.
#pragma once

#include <memory>

#include "toolkit/Property.h"
#include "toolkit/Thickness.h"
#include "toolkit/View.h"
#include "toolkit/views/ViewCollection.h"

namespace tk {

// The name Layout is taken by VisualElement::Layout(Rect): a class of that name would hide the
// method on every layout, so the base is LayoutView.
/// The base of the layouts that arrange a collection of child views (the grid layout and the stack
/// layout): the children, the padding, and placing one child in the region its layout gives it.
class LayoutView : public View {
    TK_OBJECT_DESCRIBED(LayoutView, View)
public:
    /// Adds "Children" (the ViewCollection, which markup fills through its List interface).
    static void DescribeType(TypeInfo& type);

    LayoutView();

    /// Space between the layout's edges and its children.
    TK_PROPERTY(Thickness, Padding);

    /// The children, in order; adding a view makes this layout its parent.
    ViewCollection& Children() const { return *children_; }

    /// Places `child` in `region` (relative to the child's parent): the region less the child's
    /// margin, stretched where its layout options say Fill, otherwise sized to the child's
    /// measure and aligned to the start, centre or end.
    static void LayoutChildIntoBoundingRegion(View& child, const Rect& region);

protected:
    void ReleaseChild(Element& child) override;
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    friend class ViewCollection;

    std::shared_ptr<ViewCollection> children_;
};

} // namespace tk
