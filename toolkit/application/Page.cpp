/*
 * Lays out a page as a single cell: measuring takes the largest child's size with margin and adds
 * the padding, and layout gives each visual child the same padded area, shrunk by its margin and
 * placed by its alignment options. A flag pairs the appearing and disappearing notifications so
 * each is sent once per transition, and padding changes start a new measure.
 */
#include "toolkit/application/Page.h"

#include <algorithm>

#include "toolkit/IPlatform.h"
#include "toolkit/View.h"

namespace tk {

namespace {

// Only a View carries a margin; any other visual element gets a zero Thickness.
Thickness MarginOf(const VisualElement& element)
{
    if (const auto* view = dynamic_cast<const View*>(&element)) {
        return view->Margin();
    }
    return {};
}

/// Offset and length of a child of `length` aligned within `available`.
std::pair<double, double> Align(LayoutAlignment alignment, double available, double length)
{
    // Clamping first means an oversized child never overflows: length 300 in 200 available with
    // Center gives offset 0 and length 200.
    length = std::min(length, available);
    switch (alignment) {
    case LayoutAlignment::Start:
        return { 0, length };
    case LayoutAlignment::Center:
        return { (available - length) / 2, length };
    case LayoutAlignment::End:
        return { available - length, length };
    case LayoutAlignment::Fill:
        break;
    }
    // Fill ignores the measured length and takes the whole space.
    return { 0, available };
}

} // namespace

void Page::DisplayAlert(
    const std::string& title, const std::string& message, const std::string& cancel)
{
    Platform::Current().DisplayAlert(*this, title, message, cancel);
}

void Page::SendAppearing()
{
    // Repeated calls do nothing, so Appearing is never raised twice in a row.
    if (hasAppeared_) {
        return;
    }
    hasAppeared_ = true;
    // The event is raised before the override here, while disappearing runs the override before
    // the event, so the two mirror each other.
    Appearing.Raise(*this, EventArgs::Empty);
    OnAppearing();
}

void Page::SendDisappearing()
{
    if (!hasAppeared_) {
        return;
    }
    hasAppeared_ = false;
    OnDisappearing();
    Disappearing.Raise(*this, EventArgs::Empty);
}

Rect Page::ContentArea(double width, double height) const
{
    Thickness padding = Padding();
    // Clamping keeps the area non-negative: width 20 with padding 15 on each side gives X 15 and
    // width 0.
    return { padding.Left, padding.Top, std::max(0.0, width - padding.HorizontalThickness()),
        std::max(0.0, height - padding.VerticalThickness()) };
}

Size Page::OnMeasure(double widthConstraint, double heightConstraint)
{
    Thickness padding = Padding();
    double innerWidth = std::max(0.0, widthConstraint - padding.HorizontalThickness());
    double innerHeight = std::max(0.0, heightConstraint - padding.VerticalThickness());
    Size largest;
    for (const auto& child : LogicalChildren()) {
        if (auto* visual = dynamic_cast<VisualElement*>(child.get())) {
            Size size = MeasureWithMargin(*visual, innerWidth, innerHeight);
            largest.Width = std::max(largest.Width, size.Width);
            largest.Height = std::max(largest.Height, size.Height);
        }
    }
    // Padding is added after taking the maximum: children of 100x40 and 80x60 with padding 10 all
    // round give 120x80.
    return { largest.Width + padding.HorizontalThickness(),
        largest.Height + padding.VerticalThickness() };
}

void Page::LayoutChildren(double width, double height)
{
    Rect area = ContentArea(width, height);
    // A child's layout may change the children (a handler of SizeChanged); use a copy.
    auto children = LogicalChildren();
    for (const auto& child : children) {
        if (auto* visual = dynamic_cast<VisualElement*>(child.get())) {
            // Every child gets the same area, so children overlap rather than stack.
            LayoutChildIntoRegion(*visual, area);
        }
    }
}

void Page::OnPropertyChanged(const BindableProperty& property)
{
    VisualElement::OnPropertyChanged(property);
    if (&property == &PaddingProperty) {
        // Padding changes the content area, so the page must be measured again.
        InvalidateMeasure();
    }
}

Size Page::MeasureWithMargin(VisualElement& child, double widthConstraint, double heightConstraint)
{
    Thickness margin = MarginOf(child);
    Size size = child.Measure(std::max(0.0, widthConstraint - margin.HorizontalThickness()),
        std::max(0.0, heightConstraint - margin.VerticalThickness()));
    return { size.Width + margin.HorizontalThickness(), size.Height + margin.VerticalThickness() };
}

void Page::LayoutChildIntoRegion(VisualElement& child, const Rect& region)
{
    Thickness margin = MarginOf(child);
    double availableWidth = std::max(0.0, region.Width - margin.HorizontalThickness());
    double availableHeight = std::max(0.0, region.Height - margin.VerticalThickness());
    auto horizontal = LayoutAlignment::Fill;
    auto vertical = LayoutAlignment::Fill;
    if (const auto* view = dynamic_cast<const View*>(&child)) {
        horizontal = view->HorizontalOptions().Alignment;
        vertical = view->VerticalOptions().Alignment;
    }
    Size wanted { availableWidth, availableHeight };
    // When both axes fill, measuring is skipped because Align ignores the wanted size.
    if (horizontal != LayoutAlignment::Fill || vertical != LayoutAlignment::Fill) {
        wanted = child.Measure(availableWidth, availableHeight);
    }
    auto [x, width] = Align(horizontal, availableWidth, wanted.Width);
    auto [y, height] = Align(vertical, availableHeight, wanted.Height);
    // Offsets are relative to the region, shifted by the left and top margin: region X 10, margin
    // 5, and 50 centred in 100 give X 40.
    child.Layout({ region.X + margin.Left + x, region.Y + margin.Top + y, width, height });
}

} // namespace tk
