/*
 * A widget that paints its own background. The setters store fill, border, corner radius and
 * shadow and schedule a repaint. paintEvent draws the shadow, then the filled or outlined shape,
 * then hands the painter to PaintContent for subclasses.
 */
#include "toolkit/qt/ElementWidget.h"

#include <QPainter>
#include <QPainterPath>

namespace tk::qt {

ElementWidget::ElementWidget(QWidget* parent)
    : QWidget(parent)
{
}

void ElementWidget::SetBackground(const QColor& color)
{
    // An unchanged colour skips the repaint; the other setters always repaint.
    if (color != background_) {
        background_ = color;
        update();
    }
}

void ElementWidget::SetBorder(const QColor& color, double width)
{
    border_ = color;
    borderWidth_ = width;
    update();
}

void ElementWidget::SetCornerRadius(double radius)
{
    cornerRadius_ = radius;
    update();
}

void ElementWidget::SetShadow(bool shadow)
{
    shadow_ = shadow;
    update();
}

void ElementWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A transparent or zero-width border and a fully transparent fill count as absent. When fill,
    // border and shadow are all absent, only PaintContent runs.
    bool hasBorder = border_.isValid() && border_.alpha() > 0 && borderWidth_ > 0;
    bool hasFill = background_.isValid() && background_.alpha() > 0;
    if (hasFill || hasBorder || shadow_) {
        // Antialiasing is on only for rounded corners, so square edges stay sharp.
        painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
        // Inset by half the border width so the stroke, which is centred on the path, stays inside
        // the widget. With width 2, the box shrinks by 1 on each side.
        QRectF box = QRectF(rect()).adjusted(
            borderWidth_ / 2, borderWidth_ / 2, -borderWidth_ / 2, -borderWidth_ / 2);
        if (shadow_) {
            // A soft line along the bottom edge reads as elevation without blurring.
            box.adjust(0, 0, 0, -2);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 40));
            painter.drawRoundedRect(box.translated(0, 2), cornerRadius_, cornerRadius_);
        }
        painter.setPen(hasBorder ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
        painter.setBrush(hasFill ? QBrush(background_) : QBrush(Qt::NoBrush));
        if (cornerRadius_ > 0) {
            painter.drawRoundedRect(box, cornerRadius_, cornerRadius_);
        } else {
            painter.drawRect(box);
        }
    }
    PaintContent(painter);
}

void ElementWidget::PaintContent(QPainter&)
{
}

} // namespace tk::qt
