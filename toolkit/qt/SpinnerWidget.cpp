/*
 * Draws a busy sign of twelve spokes around the widget's centre, advancing one spoke per 80 ms
 * tick. The timer runs only while spinning and visible, and this is rechecked whenever spinning is
 * set or the widget is shown or hidden, so a hidden spinner gets no ticks.
 */
#include "toolkit/qt/SpinnerWidget.h"

#include <cmath>

#include <QPainter>

namespace tk::qt {

namespace {
constexpr int Spokes = 12;
} // namespace

SpinnerWidget::SpinnerWidget(QWidget* parent)
    : ElementWidget(parent)
{
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // phase_ cycles from 0 to 11 and then wraps to 0.
        phase_ = (phase_ + 1) % Spokes;
        update();
    });
}

void SpinnerWidget::SetSpinning(bool spinning)
{
    spinning_ = spinning;
    UpdateTimer();
    update();
}

void SpinnerWidget::SetColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void SpinnerWidget::showEvent(QShowEvent* event)
{
    ElementWidget::showEvent(event);
    UpdateTimer();
}

void SpinnerWidget::hideEvent(QHideEvent* event)
{
    ElementWidget::hideEvent(event);
    UpdateTimer();
}

void SpinnerWidget::UpdateTimer()
{
    if (spinning_ && isVisible()) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

void SpinnerWidget::PaintContent(QPainter& painter)
{
    if (!spinning_) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // Pen width scales with the smaller side but is at least 1.5. Each spoke runs from 25% to 45%
    // of that side out from the centre.
    QPen pen(colour_, std::max(1.5, side / 10), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < Spokes; ++i) {
        // The spoke at the current phase is darkest; the others fade behind it.
        int age = (phase_ - i + Spokes) % Spokes;
        QColor spoke = colour_;
        spoke.setAlphaF(1.0f - 0.75f * float(age) / Spokes);
        pen.setColor(spoke);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / Spokes);
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.restore();
    }
}

} // namespace tk::qt
