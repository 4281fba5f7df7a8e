/*
 * Runs the button's click sequence, measures its caption, and asks for a new measure when a
 * property that sets its size changes.
 */
#include "toolkit/views/Button.h"

#include "toolkit/views/TextMetrics.h"

namespace tk {

namespace {
// Space between the button's edge and its caption.
constexpr Thickness captionInsets { 12, 8 };
} // namespace

void Button::SendClicked()
{
    if (!IsEnabled()) {
        return;
    }
    // Pressed and Released are raised one right after the other, because SendClicked reports a
    // whole press at once.
    Pressed.Raise(*this, EventArgs::Empty);
    Released.Raise(*this, EventArgs::Empty);
    Value parameter = CommandParameter();
    // The command runs only when it is set and CanExecute accepts the parameter; Clicked is raised
    // either way.
    if (auto command = Command(); command && command->CanExecute(parameter)) {
        command->Execute(parameter);
    }
    Clicked.Raise(*this, EventArgs::Empty);
}

Size Button::OnMeasure(double widthConstraint, double)
{
    Font font;
    font.Size = FontSize();
    double border = BorderWidth();
    // The insets around the caption grow by the border width, so a wider border makes the button
    // larger.
    return TextMetrics::MeasureLine(
        Text(), font, { captionInsets.Left + border, captionInsets.Top + border }, widthConstraint);
}

void Button::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &TextProperty || &property == &FontSizeProperty
        || &property == &BorderWidthProperty) {
        // Only the text, the font size and the border width change the measured size.
        InvalidateMeasure();
    }
}

} // namespace tk
