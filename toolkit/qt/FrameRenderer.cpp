#include "toolkit/qt/FrameRenderer.h"

#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"

namespace tk::qt {

namespace {
/// The rounding a frame gets when it asks for the platform's usual corners.
constexpr double UsualCornerRadius = 5;
} // namespace

FrameRenderer::FrameRenderer(Frame& frame, MainWindow& window)
    : ViewRenderer(frame, window)
{
}

QWidget* FrameRenderer::CreateWidget(QWidget* parent)
{
    return new ElementWidget(parent);
}

void FrameRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* frame = static_cast<Frame*>(Element());
    auto* widget = static_cast<ElementWidget*>(Widget());
    if (frame) {
        // A frame is a white card unless it has a colour of its own.
        widget->SetBackground(ToQColor(frame->BackgroundColor(), Qt::white));
        QColor border = ToQColor(frame->BorderColor());
        widget->SetBorder(border, border.isValid() ? 1 : 0);
        double radius = frame->CornerRadius();
        widget->SetCornerRadius(radius < 0 ? UsualCornerRadius : radius);
        widget->SetShadow(frame->HasShadow());
    }
}

} // namespace tk::qt
