/*
 * Hosts one view as the cell's logical child. SetView swaps the view and lays the new one out at
 * once if the row already has a size; LayoutContent later fits it into the row, less its margin.
 */
#include "toolkit/lists/ViewCell.h"

#include <algorithm>

namespace tk {

void ViewCell::DescribeType(TypeInfo& type)
{
    PropertyInfo view;
    view.Name = "View";
    view.Type = &tk::View::StaticType();
    // The getter and setter receive the cell as a pointer to its Object base, so they cast through
    // Object before casting to ViewCell.
    view.Get = [](const void* self) {
        return Value(static_cast<const ViewCell*>(static_cast<const Object*>(self))->View());
    };
    view.Set = [](void* self, const Value& value) {
        static_cast<ViewCell*>(static_cast<Object*>(self))
            ->SetView(value.As<std::shared_ptr<tk::View>>());
    };
    type.AddProperty(std::move(view));
}

void ViewCell::SetView(std::shared_ptr<tk::View> view)
{
    if (view == view_) {
        return;
    }
    if (view_) {
        // view_ is emptied before RemoveLogicalChild runs, so while the old view is being removed
        // view_ no longer points at it.
        auto old = std::move(view_);
        RemoveLogicalChild(*old);
    }
    if (view) {
        AddLogicalChild(view);
        view_ = std::move(view);
        // A cell whose row has no size yet leaves layout to a later LayoutContent call; a cell
        // already placed lays out the new view now, so it does not show unplaced.
        if (RowBounds().Width > 0 || RowBounds().Height > 0) {
            LayoutContent(RowBounds().Width, RowBounds().Height);
        }
    }
}

void ViewCell::LayoutContent(double width, double height)
{
    if (!view_) {
        return;
    }
    Thickness margin = view_->Margin();
    // Example: a row 300 wide with a margin of 10 on each side gives the view x 10 and width 280;
    // a margin wider than the row clamps the size to 0.
    view_->Layout({ margin.Left, margin.Top, std::max(0.0, width - margin.HorizontalThickness()),
        std::max(0.0, height - margin.VerticalThickness()) });
}

void ViewCell::ReleaseChild(Element& child)
{
    if (&child == view_.get()) {
        view_.reset();
    }
    Cell::ReleaseChild(child);
}

} // namespace tk
