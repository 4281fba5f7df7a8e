/*
 * Paints a QPushButton from a Look value instead of the widget style. SetLook stores the colours
 * and schedules a repaint. paintEvent then draws a rounded fill, an optional border and a centred
 * single-line caption from them.
 */
#include "toolkit/qt/ActionButton.h"

#include <QPainter>
#include <QPainterPath>

namespace tk::qt {

namespace {
/// The caption's colour while the button is unavailable.
const QColor DisabledText(0xa0, 0xa0, 0xa0);
} // namespace

ActionButton::ActionButton(QWidget* parent)
    : QPushButton(parent)
{
}

void ActionButton::SetLook(const Look& look)
{
    look_ = look;
    update();
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so insetting by half its width keeps the whole stroke inside
    // the widget. For example, a BorderWidth of 2 insets each edge by 1.
    const double inset = look_.BorderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // isDown() is true while the button is held, which switches the fill to Pressed.
    const QColor fill = isDown() ? look_.Pressed : look_.Background;
    QPainterPath outline;
    outline.addRoundedRect(box, look_.CornerRadius, look_.CornerRadius);
    if (fill.alpha() > 0) {
        painter.fillPath(outline, fill);
    }
    // No stroke is drawn when the width is zero or the border colour is fully transparent.
    if (look_.BorderWidth > 0 && look_.Border.alpha() > 0) {
        painter.strokePath(outline, QPen(look_.Border, look_.BorderWidth));
    }
    painter.setFont(font());
    // A disabled button draws its caption in the fixed grey, whatever Text holds.
    painter.setPen(isEnabled() ? look_.Text : DisabledText);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace tk::qt
