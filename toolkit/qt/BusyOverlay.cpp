/*
 * Counts nested waits in depth_. The first BeginWait installs an application-wide event filter and
 * starts a single-shot timer; when the timer fires, Reveal places the card, spinner and button and
 * shows the veil. While depth_ is positive, eventFilter drops user input, counts the inputs that
 * start an action, lets presses aimed at the Cancel button through, and turns Escape into Cancel.
 * Cancel sets cancelling_ and asks tk::WaitCancellation to stop the work, and the next paint draws
 * the cancelling caption. The last EndWait removes the filter, resets the cancellation and hides
 * the sign.
 */
#include "toolkit/qt/BusyOverlay.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include "toolkit/WaitCancellation.h"
#include "toolkit/qt/SpinnerWidget.h"

namespace tk::qt {

namespace {

// The white card centred on the veil, 180 by 150 pixels, that holds the spinner, the caption and
// the Cancel button.
constexpr QSize CardSize(180, 150);
constexpr int SpinnerSide = 44;
constexpr QSize CancelSize(100, 30);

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
    // Releases, touch updates, shortcut events and context menus are still dropped but not
    // counted, so a single click adds one to heldOff_ rather than two.
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::KeyPress || type == QEvent::Wheel || type == QEvent::TouchBegin
        || type == QEvent::TabletPress;
}

} // namespace

BusyOverlay::BusyOverlay(QWidget& window)
    : QWidget(&window)
    , window_(window)
    , spinner_(new SpinnerWidget(this))
    , cancel_(new QPushButton(QString::fromUtf8(CancelCaption), this))
{
    setObjectName(QStringLiteral("tkBusyOverlay"));
    // Input is held off by the application-wide filter; the veil itself takes none.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->SetColour(QColor(60, 60, 67));
    spinner_->resize(SpinnerSide, SpinnerSide);
    // The keyboard stays where the person left it; Escape is the keyboard's way to cancel.
    setAccessibleName(QString::fromUtf8(Caption));
    cancel_->setFocusPolicy(Qt::NoFocus);
    cancel_->resize(CancelSize);
    connect(cancel_, &QPushButton::clicked, this, &BusyOverlay::Cancel);
    revealTimer_.setSingleShot(true);
    revealTimer_.setInterval(RevealDelayMs);
    connect(&revealTimer_, &QTimer::timeout, this, &BusyOverlay::Reveal);
    window_.installEventFilter(this);
    hide();
}

void BusyOverlay::BeginWait()
{
    // Only the outermost wait (depth 0 to 1) resets the cancellation and installs the filter.
    // Nested BeginWait calls only raise the count, so a cancel asked during an outer wait stays in
    // force for the inner ones.
    if (depth_++ == 0) {
        tk::WaitCancellation::Reset();
        cancelling_ = false;
        qApp->installEventFilter(this);
        revealTimer_.start();
    }
}

void BusyOverlay::EndWait()
{
    // An EndWait without a matching BeginWait does nothing, so depth_ never goes negative. Inner
    // ends only lower the count.
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    qApp->removeEventFilter(this);
    // Reset again so that a cancel asked during this wait does not carry into the next one.
    tk::WaitCancellation::Reset();
    revealTimer_.stop();
    spinner_->SetSpinning(false);
    // The sign may never have shown if the wait ended within RevealDelayMs. Only a sign that did
    // show tells assistive tools that the busy state changed.
    const bool shown = isVisible();
    hide();
    if (shown) {
        TellBusy();
    }
}

void BusyOverlay::TellBusy()
{
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(&window_, changed);
    QAccessible::updateAccessibility(&event);
}

void BusyOverlay::Cancel()
{
    // After the first Escape or click in a wait, further ones do nothing. Outside a wait there is
    // nothing to cancel.
    if (depth_ == 0 || cancelling_) {
        return;
    }
    cancelling_ = true;
    tk::WaitCancellation::Request();
    cancel_->setEnabled(false);
    // Repaints so the caption becomes the cancelling text.
    update();
}

void BusyOverlay::Reveal()
{
    // Reveal also runs on every window resize while the sign shows, so the veil keeps covering the
    // whole window and the card stays centred. The spinner sits 14 pixels below the card's top and
    // the button 10 pixels above its bottom.
    setGeometry(window_.rect());
    const QRect card = Card();
    spinner_->move(card.center().x() - SpinnerSide / 2, card.top() + 14);
    cancel_->move(
        card.center().x() - CancelSize.width() / 2, card.bottom() - CancelSize.height() - 10);
    // The button stays disabled if Cancel already ran before the reveal delay ran out.
    cancel_->setEnabled(!cancelling_);
    spinner_->SetSpinning(true);
    // The veil is raised above its siblings so it lies over the pages. show and TellBusy run only
    // on the first reveal, not on resizes.
    raise();
    if (!isVisible()) {
        show();
        TellBusy();
    }
}

QRect BusyOverlay::Card() const
{
    QRect card(QPoint(0, 0), CardSize);
    // Example: in an 800 by 600 window, rect().center() is (399, 299), so the card's top-left
    // lands at (310, 225).
    card.moveCenter(rect().center());
    return card;
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Resize && isVisible()) {
        Reveal();
    }
    // Without this, a child added to the window after the reveal would stack over the veil.
    if (watched == &window_ && event->type() == QEvent::ChildAdded && isVisible()) {
        raise();
    }
    // Escape is consumed at the first receiver that sees it, so it never reaches the focused
    // widget.
    if (depth_ > 0 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    // Presses meant for the button pass untouched, so the button can still be clicked during the
    // wait.
    if (depth_ > 0 && IsUserInput(event->type()) && AimsAtCancel(watched, event)) {
        return false;
    }
    if (depth_ > 0 && IsUserInput(event->type())) {
        // Dropped at its first receiver (the window, or the widget input is sent to), so each
        // event is counted once.
        if (StartsAnAction(event->type()) && (watched->isWidgetType() || watched->isWindowType())) {
            ++heldOff_;
        }
        // Accepting the event and returning true stops its delivery, so the input is discarded
        // rather than acted on now or later.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool BusyOverlay::AimsAtCancel(const QObject* watched, const QEvent* event) const
{
    const auto type = event->type();
    // Only mouse buttons qualify. The button has NoFocus, so keys other than Escape never reach
    // it.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    // Once Cancel disables the button, clicks on it are dropped like any other input.
    if (!cancel_->isVisible() || !cancel_->isEnabled()) {
        return false;
    }
    if (watched == cancel_) {
        return true;
    }
    // A real press reaches the window first, in the window's coordinates.
    if (watched == window_.windowHandle()) {
        // The point is tested against the button's rectangle mapped into window coordinates; a
        // press outside it falls through and is dropped.
        const QPoint at = static_cast<const QMouseEvent*>(event)->position().toPoint();
        return QRect(cancel_->mapTo(&window_, QPoint(0, 0)), cancel_->size()).contains(at);
    }
    return false;
}

void BusyOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A translucent black wash over the whole window, alpha 60 of 255.
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
    const QRect card = Card();
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(Qt::white);
    // Inset by half a pixel so the one-pixel border lands on whole pixels.
    painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.setPen(QColor(28, 28, 30));
    // The caption sits below the spinner, with 8-pixel side margins.
    painter.drawText(card.adjusted(8, SpinnerSide + 20, -8, -10), Qt::AlignHCenter | Qt::AlignTop,
        QString::fromUtf8(cancelling_ ? CancellingCaption : Caption));
}

} // namespace tk::qt
