#include "toolkit/views/Entry.h"

#include "toolkit/views/TextMetrics.h"

namespace tk {

namespace {
// Space between the box's edge and its text.
constexpr Thickness textInsets { 8, 6 };
} // namespace

void Entry::SendCompleted()
{
    if (IsEnabled()) {
        Completed.Raise(*this, EventArgs::Empty);
    }
}

Size Entry::OnMeasure(double widthConstraint, double)
{
    // Typed text scrolls inside the box instead of growing it, so a row of inputs keeps its
    // shares however long the text gets: the box is sized for its placeholder.
    Font font;
    font.Size = FontSize();
    return TextMetrics::MeasureLine(Placeholder(), font, textInsets, widthConstraint);
}

void Entry::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &PlaceholderProperty || &property == &FontSizeProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
