/*
 * Lays out one content child inside the view's padding. Measuring adds the padding and the child's
 * margin to the child's desired size, and layout gives the child the region inside the padding.
 * Setting new content swaps the logical child and requests a new measure.
 */
#include "toolkit/views/ContentView.h"

#include <algorithm>

#include "toolkit/views/LayoutView.h"

namespace tk {

void ContentView::OnContentChanged(
    const std::shared_ptr<View>& oldContent, const std::shared_ptr<View>& newContent)
{
    // Removal is skipped when the old content's parent is no longer this view.
    if (oldContent && oldContent->Parent() == this) {
        RemoveLogicalChild(*oldContent);
    }
    if (newContent) {
        AddLogicalChild(newContent);
    }
    InvalidateMeasure();
}

Size ContentView::OnMeasure(double widthConstraint, double heightConstraint)
{
    Thickness padding = Padding();
    // Empty or hidden content measures as the padding alone.
    Size size { padding.HorizontalThickness(), padding.VerticalThickness() };
    auto content = Content();
    if (content && content->IsVisible()) {
        Thickness margin = content->Margin();
        double horizontal = padding.HorizontalThickness() + margin.HorizontalThickness();
        double vertical = padding.VerticalThickness() + margin.VerticalThickness();
        // The constraints are clamped at zero, so a padding and margin wider than the space never
        // offer the child a negative size.
        Size desired = content->Measure(std::max(0.0, widthConstraint - horizontal),
            std::max(0.0, heightConstraint - vertical));
        size = { desired.Width + horizontal, desired.Height + vertical };
    }
    return size;
}

void ContentView::LayoutChildren(double width, double height)
{
    auto content = Content();
    if (!content || !content->IsVisible()) {
        return;
    }
    Thickness padding = Padding();
    LayoutView::LayoutChildIntoBoundingRegion(*content,
        { padding.Left, padding.Top, std::max(0.0, width - padding.HorizontalThickness()),
            std::max(0.0, height - padding.VerticalThickness()) });
}

void ContentView::ReleaseChild(Element& child)
{
    if (auto content = Content(); content.get() == &child) {
        // Another container takes the content: this view becomes empty.
        SetContent(nullptr);
        return;
    }
    View::ReleaseChild(child);
}

void ContentView::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &PaddingProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
