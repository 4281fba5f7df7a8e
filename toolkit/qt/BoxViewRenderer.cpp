/*
 * Renders a box view as an ElementWidget. Each property update runs the base update first, then
 * reads the box's colour and corner radius again and repaints the widget.
 */
#include "toolkit/qt/BoxViewRenderer.h"

#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"

namespace tk::qt {

BoxViewRenderer::BoxViewRenderer(BoxView& box, MainWindow& window)
    : ViewRenderer(box, window)
{
}

QWidget* BoxViewRenderer::CreateWidget(QWidget* parent)
{
    return new ElementWidget(parent);
}

void BoxViewRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* box = static_cast<BoxView*>(Element());
    auto* widget = static_cast<ElementWidget*>(Widget());
    if (box) {
        // The box's own colour covers its background colour where both are set.
        widget->SetBackground(ToQColor(box->Color(), ToQColor(box->BackgroundColor())));
        // A negative radius is clamped to 0, which ElementWidget paints as a plain square
        // rectangle.
        widget->SetCornerRadius(std::max(0.0, box->CornerRadius()));
    }
}

} // namespace tk::qt
