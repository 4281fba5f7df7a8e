/*
 * Implements the Qt platform. The constructor builds the main window and busy overlay, then
 * installs an unhandled-exception handler that shows errors as alerts on the UI thread; the
 * destructor restores the previous handler. Steps posted through BeginInvokeOnMainThread reach
 * RunStep, which holds them back while a WaitFor loop runs and otherwise runs each one and then
 * syncs the window. WaitFor reposts the held steps when its outermost wait ends. Text is measured
 * with QFontMetricsF, images are decoded once per source and cached, and timers, alerts, focus,
 * layout requests and announcements all go through the main window.
 */
#include "toolkit/qt/QtPlatform.h"

#include <cmath>
#include <exception>
#include <thread>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "toolkit/ImageSource.h"
#include "toolkit/application/Page.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/AlertBox.h"
#include "toolkit/qt/Announcer.h"
#include "toolkit/qt/BusyOverlay.h"
#include "toolkit/qt/Conversions.h"

namespace tk::qt {

QtPlatform::QtPlatform(TargetIdiom idiom)
    : idiom_(idiom)
    , window_(std::make_unique<MainWindow>(*this, WindowSize(idiom)))
    , busy_(new BusyOverlay(*window_))
{
    window_->FitToScreen();
    // SetHandler returns the handler it replaces, and the destructor puts that one back, so
    // platforms made one after another restore each other's handlers in reverse order.
    previousHandler_ = UnhandledException::SetHandler([this](const std::exception_ptr& error) {
        QString message = ToQString(UnhandledException::Describe(error));
        auto show = [this, message] {
            ShowAlert(QStringLiteral("Something went wrong"), message, QStringLiteral("OK"));
        };
        // Errors may be reported from any thread; dialogs live on the UI thread. A queued
        // call dies with the window, so it never outlives the platform.
        if (QThread::currentThread() == window_->thread()) {
            show();
        } else {
            QMetaObject::invokeMethod(window_.get(), show, Qt::QueuedConnection);
        }
    });
}

QtPlatform::~QtPlatform()
{
    UnhandledException::SetHandler(std::move(previousHandler_));
}

QSize QtPlatform::WindowSize(TargetIdiom idiom)
{
    return idiom == TargetIdiom::Tablet ? QSize(820, 1180) : QSize(390, 844);
}

KeyModifiers QtPlatform::HeldModifiers() const
{
    Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    // Builds the toolkit's flags bit by bit. For example, Shift and Control held give
    // Shift|Control; Qt modifiers other than Shift, Control and Alt are not carried over.
    unsigned modifiers = 0;
    modifiers |= held.testFlag(Qt::ShiftModifier) ? static_cast<unsigned>(KeyModifiers::Shift) : 0;
    modifiers
        |= held.testFlag(Qt::ControlModifier) ? static_cast<unsigned>(KeyModifiers::Control) : 0;
    modifiers |= held.testFlag(Qt::AltModifier) ? static_cast<unsigned>(KeyModifiers::Alt) : 0;
    return static_cast<KeyModifiers>(modifiers);
}

Size QtPlatform::MeasureText(
    std::string_view text, const Font& font, double widthConstraint, LineBreakMode mode)
{
    QFontMetricsF metrics(ToQFont(font));
    // An empty text still reports one line's height, so an empty label keeps a line's worth of
    // height instead of collapsing to zero.
    if (text.empty()) {
        return { 0, std::ceil(metrics.height()) };
    }
    bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap;
    int flags = Qt::AlignLeft | Qt::AlignTop;
    // Without wrapping, or without a finite constraint, the text is laid out in a practically
    // unbounded box, so it breaks only at its own line breaks.
    double width = 1e7;
    if (wraps && std::isfinite(widthConstraint)) {
        flags |= mode == LineBreakMode::WordWrap ? Qt::TextWordWrap : Qt::TextWrapAnywhere;
        // A negative constraint counts as zero.
        width = std::max(0.0, widthConstraint);
    }
    QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e7), flags, ToQString(text));
    double measured = std::ceil(bounds.width());
    // Unwrapped text is measured at full width and then capped. For example, a 300-wide text under
    // a 200 constraint reports a width of 200 at its one-line height.
    if (std::isfinite(widthConstraint)) {
        measured = std::min(measured, std::max(0.0, widthConstraint));
    }
    return { measured, std::ceil(bounds.height()) };
}

QImage QtPlatform::DecodeImage(const ImageSource& source)
{
    // The cache is keyed by address. When the stored reference no longer yields this very source,
    // the entry is dropped and the image is decoded anew.
    if (auto it = images_.find(&source); it != images_.end()) {
        if (it->second.first.Get() == &source) {
            return it->second.second;
        }
        images_.erase(it);
    }
    QImage image;
    // A source whose bytes fail to load caches a null image, as does data Qt cannot decode. Either
    // way it is not tried again, and MeasureImage reports no size.
    try {
        auto bytes = source.LoadBytes();
        image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    } catch (const std::exception&) {
        image = QImage();
    }
    images_[&source] = { ObjectRef(source), image };
    return image;
}

std::optional<Size> QtPlatform::MeasureImage(const ImageSource& source)
{
    QImage image = DecodeImage(source);
    if (image.isNull()) {
        return std::nullopt;
    }
    return Size { double(image.width()), double(image.height()) };
}

void QtPlatform::BeginInvokeOnMainThread(std::function<void()> step)
{
    // The step is posted to the application object rather than the window, so it still runs when
    // no QtPlatform is installed. In that case it runs guarded, without deferral or a sync.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [step = std::move(step)]() mutable {
            if (!Platform::HasCurrent()) {
                UnhandledException::Guard(step);
                return;
            }
            if (auto* platform = dynamic_cast<QtPlatform*>(&Platform::Current())) {
                platform->RunStep(std::move(step));
            } else {
                UnhandledException::Guard(step);
            }
        },
        Qt::QueuedConnection);
}

void QtPlatform::RunStep(std::function<void()> step)
{
    // A step must not cut into the synchronous caller that waits: it runs after the wait.
    if (waitDepth_ > 0) {
        // Held steps keep their arrival order, and WaitFor reposts them in that order.
        deferredSteps_.push_back(std::move(step));
        return;
    }
    UnhandledException::Guard(step);
    // A sync follows every step, as it follows every timer tick.
    window_->Sync();
}

void QtPlatform::WaitFor(const std::function<void()>& work)
{
    // Off the UI thread there is no window loop to keep alive, so the work runs on the calling
    // thread and its exceptions propagate directly.
    if (QThread::currentThread() != window_->thread()) {
        work();
        return;
    }
    std::exception_ptr error;
    QEventLoop loop;
    // Widgets may be remade while the loop runs; the keyboard stays where the person left it.
    QPointer<QWidget> focused = QApplication::focusWidget();
    // waitDepth_ counts nested waits. A step or handler running inside this loop may call WaitFor
    // again, and only the outermost wait releases the held steps.
    ++waitDepth_;
    busy_->BeginWait();
    // The worker captures error and loop by reference. They stay valid because the thread is
    // joined before this function leaves.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // quit is queued into the loop's thread instead of being called from the worker, so the
        // loop ends on the UI thread.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Returns early only when the application quits; the work still ends before we go on.
    loop.exec();
    worker.join();
    busy_->EndWait();
    // Focus is given back only to a widget that still exists (the QPointer is null once it is
    // destroyed), that has lost focus, and that can take it again.
    if (focused && focused != QApplication::focusWidget() && focused->isVisible()
        && focused->isEnabled()) {
        focused->setFocus(Qt::OtherFocusReason);
    }
    if (--waitDepth_ == 0) {
        // The held steps are reposted rather than run here, so they run only after WaitFor has
        // returned to its caller; each one passes through RunStep again when its turn comes.
        std::vector<std::function<void()>> steps;
        steps.swap(deferredSteps_);
        for (auto& step : steps) {
            BeginInvokeOnMainThread(std::move(step));
        }
    }
    // The work's exception reaches the caller on the UI thread only after the busy sign, focus and
    // held steps have all been dealt with.
    if (error) {
        std::rethrow_exception(error);
    }
}

void QtPlatform::StartTimer(std::chrono::milliseconds interval, std::function<bool()> tick)
{
    // The timer is a child of the window and dies with it. A tick returning false stops the timer
    // and deletes it later, since this lambda is still running inside the timer's own timeout.
    auto* timer = new QTimer(window_.get());
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, tick = std::move(tick)] {
        bool again = false;
        // A tick that throws counts as false, because again stays false, so that timer stops.
        UnhandledException::Guard([&] { again = tick(); });
        if (!again) {
            timer->stop();
            timer->deleteLater();
        }
        window_->Sync();
    });
    timer->start();
}

void QtPlatform::ShowAlert(const QString& title, const QString& message, const QString& cancel)
{
    AlertBox::Open(*window_, title, message, cancel);
}

void QtPlatform::DisplayAlert(
    Page&, const std::string& title, const std::string& message, const std::string& cancel)
{
    ShowAlert(ToQString(title), ToQString(message), ToQString(cancel));
}

bool QtPlatform::RequestFocus(VisualElement& element)
{
    QWidget* widget = window_->WidgetFor(element);
    if (!widget) {
        // A view just put in the tree (a header cell rebuilt under a key press) has no widget
        // until the next sync: make it now.
        window_->Sync();
        widget = window_->WidgetFor(element);
    }
    // False when the view has no widget even after the sync, or when its widget takes no focus or
    // is disabled.
    if (!widget || widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled()) {
        return false;
    }
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

void QtPlatform::PresentMainPage(const std::shared_ptr<Page>& page)
{
    window_->SetRoot(page);
}

void QtPlatform::RequestLayout(VisualElement& element)
{
    // Views outside the window's tree (a page or a grid still being built) are laid out when
    // they join it; a pass for them would lay the window out once more for nothing. A request
    // comes from the topmost view whose measure changed: one above the shown page holds it.
    const Element* shown = window_->Root().get();
    // holds(a, b) walks b's parent chain up to the root and is true when a is b or one of b's
    // ancestors.
    auto holds = [](const Element* upper, const Element* lower) {
        for (; lower != nullptr; lower = lower->Parent()) {
            if (lower == upper) {
                return true;
            }
        }
        return false;
    };
    // For example, a label inside the shown page passes the first test, and the page's own parent
    // passes the second. A grid not yet attached passes neither and is skipped.
    if (shown == nullptr || !(holds(shown, &element) || holds(&element, shown))) {
        return;
    }
    window_->RequestLayout();
}

void QtPlatform::SetClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(ToQString(text));
}

std::string QtPlatform::ClipboardText() const
{
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtPlatform::Announce(const std::string& text)
{
    // Made lazily as a child of the window, so it goes away with the window.
    if (announcer_ == nullptr) {
        announcer_ = new Announcer(window_.get());
    }
    announcer_->Say(ToQString(text));
}

} // namespace tk::qt
