#include "toolkit/qt/BusyOverlay.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "toolkit/qt/SpinnerWidget.h"

namespace tk::qt {

namespace {

constexpr QSize CardSize(180, 112);
constexpr int SpinnerSide = 44;

/// The events of a person's hands on mouse, keyboard, wheel, touch screen or pen.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

/// The input that would act: the rest (releases, shortcut look-ups) only follows it.
bool StartsAnAction(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::KeyPress || type == QEvent::Wheel || type == QEvent::TouchBegin
        || type == QEvent::TabletPress;
}

} // namespace

BusyOverlay::BusyOverlay(QWidget& window)
    : QWidget(&window)
    , window_(window)
    , spinner_(new SpinnerWidget(this))
{
    setObjectName(QStringLiteral("tkBusyOverlay"));
    // Input is held off by the application-wide filter; the veil itself takes none.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->SetColour(QColor(60, 60, 67));
    spinner_->resize(SpinnerSide, SpinnerSide);
    revealTimer_.setSingleShot(true);
    revealTimer_.setInterval(RevealDelayMs);
    connect(&revealTimer_, &QTimer::timeout, this, &BusyOverlay::Reveal);
    window_.installEventFilter(this);
    hide();
}

void BusyOverlay::BeginWait()
{
    if (depth_++ == 0) {
        qApp->installEventFilter(this);
        revealTimer_.start();
    }
}

void BusyOverlay::EndWait()
{
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    qApp->removeEventFilter(this);
    revealTimer_.stop();
    spinner_->SetSpinning(false);
    hide();
}

void BusyOverlay::Reveal()
{
    setGeometry(window_.rect());
    const QRect card = Card();
    spinner_->move(card.center().x() - SpinnerSide / 2, card.top() + 18);
    spinner_->SetSpinning(true);
    raise();
    show();
}

QRect BusyOverlay::Card() const
{
    QRect card(QPoint(0, 0), CardSize);
    card.moveCenter(rect().center());
    return card;
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Resize && isVisible()) {
        Reveal();
    }
    if (watched == &window_ && event->type() == QEvent::ChildAdded && isVisible()) {
        raise();
    }
    if (depth_ > 0 && IsUserInput(event->type())) {
        // Dropped at its first receiver (the window, or the widget input is sent to), so each
        // event is counted once.
        if (StartsAnAction(event->type()) && (watched->isWidgetType() || watched->isWindowType())) {
            ++heldOff_;
        }
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
    const QRect card = Card();
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.setPen(QColor(28, 28, 30));
    painter.drawText(card.adjusted(8, SpinnerSide + 26, -8, -10), Qt::AlignHCenter | Qt::AlignTop,
        QString::fromUtf8(Caption));
}

} // namespace tk::qt
