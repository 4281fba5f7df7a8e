#include "toolkit/qt/MainWindow.h"

#include <vector>

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>

#include "toolkit/application/UnhandledException.h"

namespace tk::qt {

MainWindow::MainWindow(QtPlatform& platform, QSize size)
    : platform_(platform)
{
    setObjectName(QStringLiteral("tkMainWindow"));
    resize(size);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
}

MainWindow::~MainWindow()
{
    // Renderers delete their widgets; drop them while the window still exists.
    renderers_.clear();
}

void MainWindow::SetRoot(std::shared_ptr<VisualElement> root)
{
    root_ = std::move(root);
    LayoutNow();
}

void MainWindow::LayoutNow()
{
    if (root_) {
        UnhandledException::Guard([&] {
            root_->Layout(Rect { 0, 0, double(width()), double(height()) });
        });
    }
    Sync();
}

void MainWindow::Sync()
{
    ++generation_;
    if (root_) {
        UnhandledException::Guard([&] { SyncElement(*root_, this); });
    }
    std::vector<const VisualElement*> departed;
    for (const auto& [element, renderer] : renderers_) {
        if (renderer->Generation != generation_) {
            departed.push_back(element);
        }
    }
    for (const auto* element : departed) {
        Drop(std::move(renderers_.extract(element).mapped()));
    }
}

void MainWindow::Drop(std::unique_ptr<ViewRenderer> renderer)
{
    // Deleted in a later turn: a sync may run inside an input handler of this very renderer.
    renderer->Retire();
    renderer.release()->deleteLater();
}

void MainWindow::RequestSync()
{
    if (syncPending_) {
        return;
    }
    syncPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            syncPending_ = false;
            Sync();
        },
        Qt::QueuedConnection);
}

ViewRenderer& MainWindow::SyncElement(VisualElement& element, QWidget* host)
{
    auto& renderer = renderers_[&element];
    // A renderer left behind by a destroyed view whose address was reused is stale.
    if (renderer && renderer->Element() != &element) {
        Drop(std::move(renderer));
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
    if (created && element.IsVisible()) {
        current.Widget()->show();
    }
    if (element.IsVisible()) {
        current.SyncChildren();
    }
    return current;
}

ViewRenderer* MainWindow::RendererFor(const VisualElement& element) const
{
    auto it = renderers_.find(&element);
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
    LayoutNow();
}

void MainWindow::FitToScreen()
{
    QScreen* shownOn = screen();
    if (!shownOn) {
        return;
    }
    QRect available = shownOn->availableGeometry();
    QRect outer = frameGeometry();
    QRect inner = geometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    QSize fitted = size().boundedTo(available.size().shrunkBy(frame));
    if (fitted != size()) {
        resize(fitted);
    }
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
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        for (const auto& [element, renderer] : renderers_) {
            bool started = false;
            UnhandledException::Guard([&] { started = renderer->OnRefreshKey(); });
            if (started) {
                Sync();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace tk::qt
