#include "toolkit/views/StackLayout.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tk {

namespace {

/// A visible child with the extent it takes along the stack (margin included) and across it.
struct Slot {
    View* Child;
    double Along;
    double Across;
    bool Expands;
};

/// Measures the visible children of a stack whose inner space across the stack is `across`.
std::vector<Slot> MeasureSlots(const ViewCollection& children, bool vertical, double across)
{
    std::vector<Slot> slots;
    for (const auto& child : children.Views()) {
        if (!child->IsVisible()) {
            continue;
        }
        Thickness margin = child->Margin();
        double marginAlong = vertical ? margin.VerticalThickness() : margin.HorizontalThickness();
        double marginAcross = vertical ? margin.HorizontalThickness() : margin.VerticalThickness();
        double offered = std::max(0.0, across - marginAcross);
        Size size
            = vertical ? child->Measure(offered, Unbounded) : child->Measure(Unbounded, offered);
        LayoutOptions options = vertical ? child->VerticalOptions() : child->HorizontalOptions();
        slots.push_back({ child.get(), (vertical ? size.Height : size.Width) + marginAlong,
            (vertical ? size.Width : size.Height) + marginAcross, options.Expands });
    }
    return slots;
}

/// When the children do not fit along the stack, those without a requested size along it give
/// up the excess, the largest first: they are cut down to one common extent, so small children
/// keep their content and the last children stay inside the stack instead of being pushed out.
void Compress(std::vector<Slot>& slots, bool vertical, double excess)
{
    auto shrinks = [vertical](const Slot& slot) {
        return (vertical ? slot.Child->HeightRequest() : slot.Child->WidthRequest()) < 0;
    };
    std::vector<double> extents;
    double shrinkable = 0;
    for (const Slot& slot : slots) {
        if (shrinks(slot)) {
            extents.push_back(slot.Along);
            shrinkable += slot.Along;
        }
    }
    if (excess <= 0 || extents.empty()) {
        return;
    }
    // The common extent: the k largest are cut to it, the others keep theirs, and together
    // they give up exactly the excess (or all they have).
    std::sort(extents.begin(), extents.end(), std::greater<>());
    double target = std::max(0.0, shrinkable - excess);
    double cap = 0;
    double rest = shrinkable;
    for (std::size_t k = 1; k <= extents.size(); ++k) {
        rest -= extents[k - 1];
        cap = (target - rest) / static_cast<double>(k);
        double next = k < extents.size() ? extents[k] : 0;
        if (cap >= next) {
            break;
        }
    }
    for (Slot& slot : slots) {
        if (shrinks(slot)) {
            slot.Along = std::min(slot.Along, std::max(0.0, cap));
        }
    }
}

} // namespace

Size StackLayout::OnMeasure(double widthConstraint, double heightConstraint)
{
    Thickness padding = Padding();
    bool vertical = Orientation() == StackOrientation::Vertical;
    double across = vertical ? widthConstraint - padding.HorizontalThickness()
                             : heightConstraint - padding.VerticalThickness();
    auto slots = MeasureSlots(Children(), vertical, across);
    double along = 0;
    double widest = 0;
    for (const Slot& slot : slots) {
        along += slot.Along;
        widest = std::max(widest, slot.Across);
    }
    if (!slots.empty()) {
        along += Spacing() * static_cast<double>(slots.size() - 1);
    }
    return vertical
        ? Size { widest + padding.HorizontalThickness(), along + padding.VerticalThickness() }
        : Size { along + padding.HorizontalThickness(), widest + padding.VerticalThickness() };
}

void StackLayout::LayoutChildren(double width, double height)
{
    Thickness padding = Padding();
    bool vertical = Orientation() == StackOrientation::Vertical;
    double innerWidth = std::max(0.0, width - padding.HorizontalThickness());
    double innerHeight = std::max(0.0, height - padding.VerticalThickness());
    auto slots = MeasureSlots(Children(), vertical, vertical ? innerWidth : innerHeight);
    double spacing = Spacing();
    double used = 0;
    std::size_t expanding = 0;
    for (const Slot& slot : slots) {
        used += slot.Along;
        expanding += slot.Expands ? 1 : 0;
    }
    if (!slots.empty()) {
        used += spacing * static_cast<double>(slots.size() - 1);
    }
    double available = vertical ? innerHeight : innerWidth;
    Compress(slots, vertical, used - available);
    // Space left along the stack goes, in equal parts, to the children that ask to expand.
    double extra
        = expanding > 0 ? std::max(0.0, available - used) / static_cast<double>(expanding) : 0;
    double position = vertical ? padding.Top : padding.Left;
    for (const Slot& slot : slots) {
        double along = slot.Along + (slot.Expands ? extra : 0);
        Rect region = vertical ? Rect { padding.Left, position, innerWidth, along }
                               : Rect { position, padding.Top, along, innerHeight };
        LayoutChildIntoBoundingRegion(*slot.Child, region);
        position += along + spacing;
    }
}

void StackLayout::OnPropertyChanged(const BindableProperty& property)
{
    LayoutView::OnPropertyChanged(property);
    if (&property == &OrientationProperty || &property == &SpacingProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
