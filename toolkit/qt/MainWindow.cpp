/*
 * Hosts the toolkit's root page: a layout at the window's size, then a sync that brings the
 * widgets in line with the view tree. The sync walks the tree through SyncElement, which creates
 * or reparents one renderer per reached view and stamps it with the current generation; renderers
 * left with an older stamp are dropped afterwards. Layout and sync requests are merged by RunLater
 * into one queued call each. A sync also records the focusable widgets in the order it met them,
 * which becomes the Tab chain, and refreshes the title from the root or a navigation page's
 * current page. On first showing, and whenever the window manager's frame changes, the window is
 * fitted to its screen.
 */
#include "toolkit/qt/MainWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "toolkit/application/NavigationPage.h"
#include "toolkit/application/Page.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/AlertBox.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/FocusRing.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/qt/ViewAccessible.h"

namespace tk::qt {

namespace {

QSize& DesktopWindowSize()
{
    // A function-local static, so a size set through SetDesktopSize stays in force for every
    // window made after it.
    static QSize size(1024, 768);
    return size;
}

/// The frame a window manager draws around `window`, from the window's outer and inner rects.
QMargins FrameOf(const QWidget& window)
{
    // frameGeometry includes the decoration and geometry does not, so each margin is the gap
    // between them on that side: an outer top of 0 and an inner top of 30 give a top margin of 30.
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return { inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom() };
}

} // namespace

QSize MainWindow::DesktopSize()
{
    return DesktopWindowSize();
}

void MainWindow::SetDesktopSize(QSize size)
{
    DesktopWindowSize() = size;
}

MainWindow::MainWindow(QtPlatform& platform, QSize size)
    : platform_(platform)
{
    setObjectName(QStringLiteral("tkMainWindow"));
    // A desktop window ignores the requested size.
    resize(platform.Idiom() == TargetIdiom::Desktop ? DesktopSize() : size);
    setWindowTitle(TitleFor({}));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    ring_ = new FocusRing(*this);
    // The views the platform paints itself reach the accessibility tree through their renderers.
    static const bool accessible = (QAccessible::installFactory(&ViewAccessible::Create), true);
    // The static initialiser above calls installFactory once per process, however many windows are
    // made; this cast only marks the flag as used.
    static_cast<void>(accessible);
}

MainWindow::~MainWindow()
{
    // Renderers delete their widgets; drop them while the window still exists.
    renderers_.clear();
    // The lambda registered by SetRoot captures this, so it is removed before the window goes.
    if (root_) {
        root_->RemovePropertyChanged(titleToken_);
    }
}

void MainWindow::SetRoot(std::shared_ptr<VisualElement> root)
{
    // The same root means no relayout and no change of focus.
    if (root == root_) {
        return;
    }
    // A change of root asks the next ApplyTabChain to give the new page's first control the focus.
    focusFirst_ = root != root_;
    if (root_) {
        root_->RemovePropertyChanged(titleToken_);
    }
    root_ = std::move(root);
    if (root_) {
        // A title set while the page is shown renames the window.
        titleToken_
            = root_->AddPropertyChanged([this](Object&, const PropertyChangedEventArgs& args) {
                  if (args.PropertyName == "Title") {
                      UpdateTitle();
                  }
              });
    }
    // Lays out at once, so the new page's widgets exist when SetRoot returns.
    LayoutNow();
}

void MainWindow::LayoutNow()
{
    // Clearing Wanted cancels a queued RequestLayout: its lambda finds Wanted false and skips the
    // step.
    layout_.Wanted = false;
    // Lets resizeEvent skip the layout when the size has not changed since this one.
    laidOutSize_ = size();
    if (root_) {
        UnhandledException::Guard([&] {
            root_->Layout(Rect { 0, 0, double(width()), double(height()) });
        });
    }
    // Every layout ends in a sync, which also cancels any queued RequestSync.
    Sync();
}

void MainWindow::Sync()
{
    sync_.Wanted = false;
    // SyncElement gives each renderer it reaches this generation; a renderer still holding an
    // older one was not reached by this pass.
    ++generation_;
    syncedChain_.clear();
    if (root_) {
        UnhandledException::Guard([&] { SyncElement(*root_, this); });
    }
    // Keys are gathered first, because extracting from the map inside the loop above would
    // invalidate its iterator.
    std::vector<const VisualElement*> departed;
    for (const auto& [element, renderer] : renderers_) {
        if (renderer->Generation != generation_) {
            departed.push_back(element);
        }
    }
    for (const auto* element : departed) {
        // extract takes the renderer out of the map, so Drop owns it and the map no longer refers
        // to it.
        Drop(std::move(renderers_.extract(element).mapped()));
    }
    ApplyTabChain();
    UpdateTitle();
}

QString MainWindow::TitleFor(const QString& pageTitle) const
{
    const QString application = QGuiApplication::applicationDisplayName();
    if (pageTitle.isEmpty()) {
        return application;
    }
    // With display name "Notes": page "Inbox" gives "Notes — Inbox", an empty page title gives
    // "Notes"; with no display name, "Inbox" alone.
    return application.isEmpty() ? pageTitle : application + QStringLiteral(" \u2014 ") + pageTitle;
}

void MainWindow::UpdateTitle()
{
    QString pageTitle;
    // Null when the root is not a Page, which leaves the title as the application's name.
    auto* page = dynamic_cast<Page*>(root_.get());
    if (auto* navigation = dynamic_cast<NavigationPage*>(page)) {
        // A navigation page's current page gives the title only when that title is non-empty;
        // otherwise the navigation page's own title is used.
        if (auto current = navigation->CurrentPage(); current && !current->Title().empty()) {
            page = current.get();
        }
    }
    if (page != nullptr) {
        pageTitle = ToQString(page->Title());
    }
    // Compared first, so an unchanged title is not set again.
    if (const QString title = TitleFor(pageTitle); title != windowTitle()) {
        setWindowTitle(title);
    }
}

void MainWindow::FocusPage()
{
    if (AlertBox::Current(*this) != nullptr) {
        return;
    }
    // TabChain has already skipped destroyed widgets; the first that is visible and enabled takes
    // the focus.
    for (QWidget* widget : TabChain()) {
        if (widget->isVisibleTo(this) && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::ApplyTabChain()
{
    // The copy is made even while an alert is up, so Tab order stays current; the return below
    // leaves focusFirst_ set for a later call.
    tabChain_ = syncedChain_;
    // An alert keeps the keyboard; the page shown meanwhile gets it when the alert goes.
    if (AlertBox::Current(*this) != nullptr) {
        return;
    }
    // A new page starts with the focus on its first control, unless something of it has it.
    if (focusFirst_ && !tabChain_.empty()) {
        focusFirst_ = false;
        QWidget* focused = QApplication::focusWidget();
        // A null focus widget is not in the chain, so ofThisPage is false and the short-circuit
        // below never dereferences it.
        bool ofThisPage = std::find(tabChain_.begin(), tabChain_.end(), focused) != tabChain_.end();
        if (!ofThisPage || !focused->isVisibleTo(this)) {
            tabChain_.front()->setFocus(Qt::OtherFocusReason);
        }
    }
}

std::vector<QWidget*> MainWindow::TabChain() const
{
    std::vector<QWidget*> chain;
    // Entries are QPointers: a widget deleted since the sync reads null and is left out.
    for (const auto& widget : tabChain_) {
        if (widget) {
            chain.push_back(widget);
        }
    }
    return chain;
}

void MainWindow::Drop(std::unique_ptr<ViewRenderer> renderer)
{
    // Deleted in a later turn: a sync may run inside an input handler of this very renderer.
    renderer->Retire();
    // release hands the object to Qt's deferred deletion instead of letting the unique_ptr delete
    // it now.
    renderer.release()->deleteLater();
}

void MainWindow::RequestLayout()
{
    RunLater(layout_, &MainWindow::LayoutNow);
}

void MainWindow::RequestSync()
{
    RunLater(sync_, &MainWindow::Sync);
}

void MainWindow::RunLater(PendingStep& pending, void (MainWindow::*step)())
{
    // Three requests before the event loop turns queue one call and run one step; a direct
    // LayoutNow or Sync in between clears Wanted, and the queued call then does nothing.
    pending.Wanted = true;
    if (pending.Queued) {
        return;
    }
    pending.Queued = true;
    QMetaObject::invokeMethod(
        this,
        [this, &pending, step] {
            // Queued is cleared before the step runs, so a request made during the step queues a
            // new call.
            pending.Queued = false;
            if (pending.Wanted) {
                (this->*step)();
            }
        },
        Qt::QueuedConnection);
}

ViewRenderer& MainWindow::SyncElement(VisualElement& element, QWidget* host)
{
    // operator[] inserts a null renderer for a view met for the first time.
    auto& renderer = renderers_[&element];
    // A renderer left behind by a destroyed view whose address was reused is stale.
    if (renderer && renderer->Element() != &element) {
        Drop(std::exchange(renderer, nullptr));
    }
    bool created = false;
    if (!renderer) {
        renderer = RendererRegistry::Default().Create(element, *this);
        renderer->Realise(host);
        created = true;
    } else if (renderer->Widget()->parentWidget() != host) {
        renderer->Reparent(host);
        created = true;
    }
    ViewRenderer& current = *renderer;
    current.Generation = generation_;
    current.Place();
    // Only new or reparented widgets are shown here; others keep the visibility they already have.
    if (created && element.IsVisible()) {
        current.Widget()->show();
    }
    // A hidden view neither joins the Tab chain nor syncs its children, so renderers of its
    // descendants are not reached and Sync drops them.
    if (element.IsVisible()) {
        QWidget* widget = current.Widget();
        // Widgets are appended in the tree's pre-order, which is the order Tab follows.
        if ((widget->focusPolicy() & Qt::TabFocus) != 0) {
            syncedChain_.emplace_back(widget);
        }
        current.SyncChildren();
    }
    return current;
}

ViewRenderer* MainWindow::RendererFor(const VisualElement& element) const
{
    auto it = renderers_.find(&element);
    // The element check keeps a stale renderer at a reused address from being returned.
    return it != renderers_.end() && it->second->Element() == &element ? it->second.get() : nullptr;
}

QWidget* MainWindow::WidgetFor(const VisualElement& element) const
{
    auto* renderer = RendererFor(element);
    return renderer ? renderer->Widget() : nullptr;
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (size() != laidOutSize_) {
        LayoutNow();
    }
}

void MainWindow::FitToScreen()
{
    // screen() can be null, and then the window is left as it is.
    QScreen* shownOn = screen();
    if (!shownOn) {
        return;
    }
    QRect available = shownOn->availableGeometry();
    const QMargins frame = FrameOf(*this);
    // Stored so event() refits only when the frame differs from this one.
    fittedFrame_ = frame;
    // Available 1920x1040 with frame margins 1, 30, 1, 1 bounds the client area to 1918x1009: a
    // 1024x1200 window becomes 1024x1009.
    QSize fitted = size().boundedTo(available.size().shrunkBy(frame));
    if (fitted != size()) {
        resize(fitted);
    }
    // The rect centred is the outer size, frame included, and move positions the frame's top-left.
    QRect placed(QPoint(0, 0), fitted.grownBy(frame));
    placed.moveCenter(available.center());
    move(placed.topLeft());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownBefore_) {
        shownBefore_ = true;
        FitToScreen();
        activateWindow();
    }
}

bool MainWindow::event(QEvent* event)
{
    // The base class handles the event first, so the geometry compared below is already the new
    // one.
    const bool handled = QWidget::event(event);
    // A window manager frames the window after it is mapped; the frame then counts too.
    if (shownBefore_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && FrameOf(*this) != fittedFrame_) {
        // FitToScreen stores the new frame, so the Move and Resize events it causes find the
        // frames equal and do not refit again.
        FitToScreen();
    }
    return handled;
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Nothing behind an open alert takes the keyboard.
    if (AlertBox* alert = AlertBox::Current(*this)) {
        alert->defaultButton()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Qt's own focus chain follows the order widgets were made and moved, not the tree: Tab
    // walks the order the last sync met the focusable widgets in, round the ends.
    std::vector<QWidget*> chain;
    for (QWidget* widget : TabChain()) {
        // Visibility and enabled state are checked again here, since either may have changed after
        // the sync.
        if (widget->isVisibleTo(this) && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus) != 0) {
            chain.push_back(widget);
        }
    }
    if (chain.empty()) {
        return QWidget::focusNextPrevChild(next);
    }
    QWidget* focused = QApplication::focusWidget();
    auto here = std::find_if(chain.begin(), chain.end(), [&](QWidget* widget) {
        // A focus inside a chain widget's child counts as being at that chain widget.
        return widget == focused || (focused && widget->isAncestorOf(focused));
    });
    QWidget* target = nullptr;
    if (here == chain.end()) {
        // With the focus outside the chain, Tab starts at the first widget and Shift+Tab at the
        // last.
        target = next ? chain.front() : chain.back();
    } else {
        auto index = std::size_t(here - chain.begin());
        // Chain of 3: Tab from index 2 gives (2+1)%3 = 0, Shift+Tab from index 0 gives (0+2)%3 =
        // 2.
        target = chain[(index + (next ? 1 : chain.size() - 1)) % chain.size()];
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        // Renderers are asked in the map's order; the first one whose OnRefreshKey reports a start
        // wins, the widgets are synced and the key is consumed.
        for (const auto& entry : renderers_) {
            ViewRenderer& renderer = *entry.second;
            bool started = false;
            UnhandledException::Guard([&] { started = renderer.OnRefreshKey(); });
            if (started) {
                Sync();
                return;
            }
        }
    }
    // No renderer started a refresh, or the key is not F5.
    QWidget::keyPressEvent(event);
}

bool MainWindow::OfferPress(const QMouseEvent& press)
{
    // A press is identified by its type, timestamp and global position; the same event reaching
    // further widgets repeats all three.
    OfferedPress offered { int(press.type()), press.timestamp(), press.globalPosition() };
    if (offeredPress_ && offeredPress_->Type == offered.Type
        && offeredPress_->Timestamp == offered.Timestamp
        && offeredPress_->Position == offered.Position) {
        // Refused: this press was already offered.
        return false;
    }
    offeredPress_ = offered;
    return true;
}

} // namespace tk::qt
