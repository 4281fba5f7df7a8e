/*
 * Gives layouts their child collection and type description, and places one child inside the
 * region its layout computes. The margin is removed first; then the child is measured and aligned,
 * unless it fills both ways or fills by itself.
 */
#include "toolkit/views/LayoutView.h"

#include <algorithm>

namespace tk {

void LayoutView::DescribeType(TypeInfo& type)
{
    type.AddProperty({ .Name = "Children",
        .Type = &ViewCollection::StaticType(),
        .Get =
            [](const void* self) {
                // Self points at the Object part of a LayoutView, so the cast goes through Object
                // before reaching LayoutView.
                const auto* layout
                    = static_cast<const LayoutView*>(static_cast<const Object*>(self));
                return Value(layout->children_);
            },
        .Set = {} });
}

LayoutView::LayoutView()
    : children_(std::make_shared<ViewCollection>(*this))
{
}

void LayoutView::LayoutChildIntoBoundingRegion(View& child, const Rect& region)
{
    Thickness margin = child.Margin();
    // Margins larger than the region clamp the size to 0, e.g. width 10 with margins 8 and 8 gives
    // 0.
    Rect bounds { region.X + margin.Left, region.Y + margin.Top,
        std::max(0.0, region.Width - margin.HorizontalThickness()),
        std::max(0.0, region.Height - margin.VerticalThickness()) };
    LayoutAlignment horizontal = child.HorizontalOptions().Alignment;
    LayoutAlignment vertical = child.VerticalOptions().Alignment;
    // Measuring is skipped when both options are Fill or the child reports that it fills by
    // itself.
    if ((horizontal != LayoutAlignment::Fill || vertical != LayoutAlignment::Fill)
        && !child.ShowsOptionsByFilling()) {
        Size desired = child.Measure(bounds.Width, bounds.Height);
        auto align = [](LayoutAlignment alignment, double& start, double& extent, double wanted) {
            if (alignment == LayoutAlignment::Fill) {
                return;
            }
            // Example: extent 100, wanted 40, Center moves the start by 30 and leaves extent 40.
            // Wanting 150 is capped at 100, leaving no free space.
            double size = std::min(wanted, extent);
            double free = extent - size;
            start += alignment == LayoutAlignment::Center ? free / 2
                : alignment == LayoutAlignment::End       ? free
                                                          : 0;
            extent = size;
        };
        align(horizontal, bounds.X, bounds.Width, desired.Width);
        align(vertical, bounds.Y, bounds.Height, desired.Height);
    }
    child.Layout(bounds);
}

void LayoutView::ReleaseChild(Element& child)
{
    // A view held in the children collection is removed from it; anything else goes to View.
    if (auto* view = dynamic_cast<View*>(&child)) {
        if (auto index = children_->IndexOf(*view); index >= 0) {
            children_->RemoveAt(static_cast<std::size_t>(index));
            return;
        }
    }
    View::ReleaseChild(child);
}

void LayoutView::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &PaddingProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
