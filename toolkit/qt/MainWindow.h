// MainWindow: the top-level window of the Qt platform. It hosts the presented page, runs the
// toolkit's layout at the window's size, and keeps one widget per realised view in step with
// the view tree. The focusable widgets take the focus in the tree's (reading) order, the first
// of a newly shown page has it, and a focus ring marks it. Its title is the application's name
// (QGuiApplication::applicationDisplayName) and then the shown page's title.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "toolkit/VisualElement.h"
#include "toolkit/qt/RendererRegistry.h"
#include "toolkit/qt/ViewRenderer.h"

namespace tk::qt {

class FocusRing;
class QtPlatform;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(QtPlatform& platform, QSize size);
    ~MainWindow() override;

    QtPlatform& Platform() const { return platform_; }

    /// Shows `root` (a page) filling the window, or nothing.
    void SetRoot(std::shared_ptr<VisualElement> root);
    const std::shared_ptr<VisualElement>& Root() const { return root_; }

    /// Lays the root out at the window's size, then brings the widgets in line with the tree.
    void LayoutNow();
    /// Brings the widgets in line with the tree without a new layout: creates the widgets of
    /// new views, places every widget at its view's Bounds, drops those of departed views.
    void Sync();
    /// Asks for a layout in a later turn; many requests before it runs make one layout, and
    /// none runs when a layout has happened since the last request.
    void RequestLayout();
    /// Asks for a Sync in a later turn, on the same terms.
    void RequestSync();
    /// Realises (or finds) the renderer of `element` under `host` and syncs its subtree.
    /// Called by renderers while a sync runs.
    ViewRenderer& SyncElement(VisualElement& element, QWidget* host);

    /// The renderer / widget of a realised view, or null.
    ViewRenderer* RendererFor(const VisualElement& element) const;
    QWidget* WidgetFor(const VisualElement& element) const;
    /// Shrinks the window, frame included, into its screen's available area and centres it
    /// there: a window taller than the screen would hide its lower part.
    void FitToScreen();
    /// Gives the keyboard to the shown page's first control (or to the window when it has
    /// none), unless an alert over the window holds it.
    void FocusPage();
    /// "Application - Page": the application's display name, then the shown page's title.
    QString TitleFor(const QString& pageTitle) const;

    /// The size of a window for TargetIdiom::Desktop: 1024x768 until a program sets another,
    /// which windows made after that take.
    static QSize DesktopSize();
    static void SetDesktopSize(QSize size);

    /// How many views have a widget now.
    std::size_t RealisedCount() const { return renderers_.size(); }
    /// The widgets Tab visits, in order, as of the last sync.
    std::vector<QWidget*> TabChain() const;
    /// The ring drawn on the focused widget.
    FocusRing& Ring() const { return *ring_; }
    /// The renderer whose view's pointer recogniser took the pointer with a press, until the
    /// release; null when none has it.
    ViewRenderer* PointerCaptor() const { return pointerCaptor_; }
    void SetPointerCaptor(ViewRenderer* captor) { pointerCaptor_ = captor; }
    /// True the first time a press is offered to the pointer recognisers; false for the same
    /// press bubbling up to the widgets around (until a release).
    bool OfferPress(const QMouseEvent& press);
    void ForgetOfferedPress() { offeredPress_.reset(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    /// Fits the window to its screen when first shown, and takes the keyboard: without a
    /// window manager nothing else gives it.
    void showEvent(QShowEvent* event) override;
    /// Fits the window again when a window manager adds or changes its frame after it was shown.
    bool event(QEvent* event) override;
    /// F5 starts a pull-to-refresh on the list that allows one.
    void keyPressEvent(QKeyEvent* event) override;
    /// Tab and Shift+Tab: the next or previous focusable view in the tree's order.
    bool focusNextPrevChild(bool next) override;

private:
    /// A step asked for in a later turn: queued once, run only if still wanted by then.
    struct PendingStep {
        bool Queued = false;
        bool Wanted = false;
    };
    /// Runs `step` in a later turn, once for many requests, and not if it ran since the last.
    void RunLater(PendingStep& pending, void (MainWindow::*step)());
    void Drop(std::unique_ptr<ViewRenderer> renderer);
    /// Keeps the order in which the last sync met the focusable widgets, for Tab; gives a new
    /// page's first control the focus.
    void ApplyTabChain();
    /// Sets the title from the shown page.
    void UpdateTitle();

    QtPlatform& platform_;
    std::shared_ptr<VisualElement> root_;
    EventToken titleToken_ = 0;
    std::unordered_map<const VisualElement*, std::unique_ptr<ViewRenderer>> renderers_;
    unsigned generation_ = 0;
    PendingStep layout_;
    PendingStep sync_;
    /// The size the root was last laid out at: a resize to the same size needs no new layout.
    QSize laidOutSize_;
    bool shownBefore_ = false;
    /// The frame the window was last fitted with (a window manager may add it after showing).
    QMargins fittedFrame_;
    FocusRing* ring_ = nullptr;
    std::vector<QPointer<QWidget>> tabChain_;
    std::vector<QPointer<QWidget>> syncedChain_;
    bool focusFirst_ = false;
    QPointer<ViewRenderer> pointerCaptor_;
    struct OfferedPress {
        int Type = 0;
        quint64 Timestamp = 0;
        QPointF Position;
    };
    std::optional<OfferedPress> offeredPress_;
};

} // namespace tk::qt
