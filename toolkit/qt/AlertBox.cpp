#include "toolkit/qt/AlertBox.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "toolkit/qt/ActionButton.h"
#include "toolkit/qt/MainWindow.h"

namespace tk::qt {

namespace {

/// The dismiss button: an outlined action, as the pages' buttons draw.
const ActionButton::Look DismissLook {
    .Text = QColor(0, 122, 255),
    .Background = QColor(0xf2, 0xf2, 0xf7),
    .Border = QColor(0xc6, 0xc6, 0xc8),
    .BorderWidth = 1,
    .CornerRadius = 8,
    .Pressed = QColor(0xdc, 0xdc, 0xe1),
};

QFont TitleFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    // A font sized in pixels has no point size (-1): scale the size the font has.
    if (base.pixelSize() > 0) {
        font.setPixelSize(qRound(base.pixelSize() * 1.1));
    } else {
        font.setPointSizeF(base.pointSizeF() * 1.1);
    }
    return font;
}

} // namespace

AlertBox* AlertBox::Open(
    QWidget& window, const QString& title, const QString& message, const QString& cancel)
{
    // Taken first: making the box's default button already moves the keyboard onto it.
    QPointer<QWidget> returnFocus = ReturnFocus();
    auto* veil = new QWidget(&window);
    veil->setObjectName(QStringLiteral("tkAlertVeil"));
    QPalette dimmed = veil->palette();
    dimmed.setColor(QPalette::Window, QColor(0, 0, 0, 80));
    veil->setPalette(dimmed);
    veil->setAutoFillBackground(true);
    veil->setGeometry(window.rect());
    auto* box = new AlertBox(window, *veil, title, message);
    // A button that paints itself: below the window, whose palette is its own, every widget
    // made later gets a palette of its own, and the style would cache the bevel images of each
    // alert's button anew, never to reuse them.
    auto* button = new ActionButton(box);
    button->setText(cancel.isEmpty() ? QStringLiteral("OK") : cancel);
    button->SetLook(DismissLook);
    box->addButton(button, QMessageBox::RejectRole);
    box->setDefaultButton(button);
    box->setEscapeButton(button);
    // The veil goes with its box, whichever way the box is dismissed.
    connect(box, &QObject::destroyed, veil, &QObject::deleteLater);
    box->returnFocus_ = returnFocus;
    connect(box, &QDialog::finished, box, &AlertBox::HandBackFocus);
    veil->show();
    veil->raise();
    box->show();
    button->setFocus(Qt::OtherFocusReason);
    // Told to assistive tools as an alert, not only as a new control with the focus.
    QAccessibleEvent opened(box, QAccessible::Alert);
    QAccessible::updateAccessibility(&opened);
    return box;
}

AlertBox::AlertBox(QWidget& window, QWidget& veil, const QString& title, const QString& message)
    : QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, &veil)
    , window_(window)
    , veil_(veil)
{
    static std::uint64_t openings = 0;
    opening_ = ++openings;
    setObjectName(QStringLiteral("tkAlert"));
    // A child of the veil, not a window: centred by the window's own geometry.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_DeleteOnClose);
    // Messages may hold text from a service: never read as markup.
    setTextFormat(Qt::PlainText);
    // The veil's dim colour must not reach the box.
    QPalette card = palette();
    card.setColor(QPalette::Window, Qt::white);
    setPalette(card);
    setContentsMargins(0, TitleHeight(), 0, 0);
    window_.installEventFilter(this);
}

std::vector<AlertBox*> AlertBox::OpenOver(const QWidget& window)
{
    std::vector<AlertBox*> open;
    for (auto* box : window.findChildren<AlertBox*>(QStringLiteral("tkAlert"))) {
        if (box->isVisible() && box->defaultButton() != nullptr) {
            open.push_back(box);
        }
    }
    std::sort(open.begin(), open.end(),
        [](const AlertBox* a, const AlertBox* b) { return a->opening_ < b->opening_; });
    return open;
}

AlertBox* AlertBox::Current(const QWidget& window)
{
    const auto open = OpenOver(window);
    return open.empty() ? nullptr : open.back();
}

QWidget* AlertBox::ReturnFocus()
{
    // From an alert over another alert, the keyboard later returns where the first one took it.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* outer = qobject_cast<AlertBox*>(widget)) {
            return outer->returnFocus_;
        }
    }
    return QApplication::focusWidget();
}

void AlertBox::HandBackFocus()
{
    // Another alert still open keeps the keyboard; else it goes back to where it was before the
    // alerts, or, when that control has gone with its page, to the page shown now.
    veil_.hide();
    if (AlertBox* other = Current(window_); other != nullptr && other != this) {
        other->defaultButton()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (returnFocus_ && returnFocus_->isVisible() && returnFocus_->isEnabled()) {
        returnFocus_->setFocus(Qt::OtherFocusReason);
    } else if (auto* main = qobject_cast<MainWindow*>(&window_)) {
        main->FocusPage();
    } else {
        window_.setFocus(Qt::OtherFocusReason);
    }
}

bool AlertBox::focusNextPrevChild(bool next)
{
    QList<QAbstractButton*> ring = buttons();
    if (ring.isEmpty()) {
        return true;
    }
    const auto here = ring.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
    const auto count = ring.size();
    const auto target = here < 0 ? 0 : (here + (next ? 1 : count - 1)) % count;
    ring[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

int AlertBox::TitleHeight() const
{
    return windowTitle().isEmpty() ? 8 : QFontMetrics(TitleFont(font())).height() + 20;
}

void AlertBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    Fit();
}

void AlertBox::resizeEvent(QResizeEvent* event)
{
    QMessageBox::resizeEvent(event);
    // The message box sizes itself again on style and font changes.
    if (!fitting_) {
        Fit();
    }
}

void AlertBox::Fit()
{
    fitting_ = true;
    const int widest = std::max(120, window_.width() - 2 * WindowMargin);
    if (width() > widest) {
        if (auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            text->setWordWrap(true);
        }
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(widest)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(widest, height);
    }
    veil_.setGeometry(window_.rect());
    move((veil_.width() - width()) / 2, std::max(0, (veil_.height() - height()) / 2));
    fitting_ = false;
}

bool AlertBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Resize) {
        Fit();
    }
    // A page shown after the alerts opened must not cover them, nor change their order.
    if (watched == &window_ && event->type() == QEvent::ChildAdded) {
        for (AlertBox* box : OpenOver(window_)) {
            box->veil_.raise();
        }
    }
    return QMessageBox::eventFilter(watched, event);
}

void AlertBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 70), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (windowTitle().isEmpty()) {
        return;
    }
    painter.setFont(TitleFont(font()));
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect titleArea(12, 12, width() - 24, TitleHeight() - 12);
    painter.drawText(titleArea, Qt::AlignHCenter | Qt::AlignTop,
        painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, titleArea.width()));
}

} // namespace tk::qt
