#include "toolkit/qt/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace tk::qt {

namespace {
/// Dark blue outside, white inside: one of the two stands out on light and on dark fills.
const QColor OuterColour(0, 95, 204);
const QColor InnerColour(Qt::white);
constexpr double OuterWidth = 2;
constexpr double CornerRadius = 4;
} // namespace

FocusRing::FocusRing(QWidget& window)
    : QFocusFrame(&window)
    , window_(window)
{
    setObjectName(QStringLiteral("tkFocusRing"));
    QObject::connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget*, QWidget* focused) { Follow(focused); });
}

void FocusRing::Follow(QWidget* focused)
{
    bool inside = focused && focused != &window_ && window_.isAncestorOf(focused);
    setWidget(inside ? focused : nullptr);
    if (inside) {
        Cover();
    }
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = QFocusFrame::eventFilter(watched, event);
    if (watched == widget() && isVisible()) {
        Cover();
    }
    return handled;
}

void FocusRing::Cover()
{
    // The frame masks itself to the margin outside the widget and goes under it on this
    // style; the ring is drawn inside the widget's edge, over it, where no parent clips it.
    clearMask();
    raise();
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QWidget* target = widget();
    if (!target) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QRectF area(target->mapTo(parentWidget(), QPoint(0, 0)) - pos(), target->size());
    QRectF outer = area.adjusted(OuterWidth / 2, OuterWidth / 2, -OuterWidth / 2, -OuterWidth / 2);
    painter.setPen(QPen(OuterColour, OuterWidth));
    painter.drawRoundedRect(outer, CornerRadius, CornerRadius);
    painter.setPen(QPen(InnerColour, 1));
    painter.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), CornerRadius, CornerRadius);
}

} // namespace tk::qt
