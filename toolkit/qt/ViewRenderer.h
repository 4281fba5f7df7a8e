// ViewRenderer: the widget side of one realised toolkit view. It creates the view's widget,
// keeps it in step with the view's properties, and turns input on it into the view's
// events (taps, focus). Geometry always comes from the toolkit's own layout (Bounds). A view
// that takes taps takes the focus too: Enter or Space taps it, Left and Right move to the
// tappable views beside it (the cells of a header row). A view with a key recogniser takes the
// focus too, and is offered the keys pressed on it before that. A view with a pointer
// recogniser sees the pointer's presses over it before the views inside do, and its moves and
// releases.
#pragma once

#include <string_view>

#include <QAccessible>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "toolkit/Event.h"
#include "toolkit/Object.h"
#include "toolkit/PointerEventArgs.h"
#include "toolkit/VisualElement.h"

namespace tk {
class PointerGestureRecognizer;
} // namespace tk

namespace tk::qt {

class MainWindow;

/// The widget side of one realised toolkit view.
class ViewRenderer : public QObject {
    Q_OBJECT
public:
    ViewRenderer(VisualElement& element, MainWindow& window);
    ~ViewRenderer() override;

    /// The view, or null once it has been destroyed.
    VisualElement* Element() const;
    QWidget* Widget() const { return widget_; }
    MainWindow& Window() const { return window_; }

    /// Creates the widget as a child of `parent` and applies every property. Called once by
    /// the window right after construction.
    void Realise(QWidget* parent);
    /// Moves the widget under another parent widget (the view moved to another container).
    void Reparent(QWidget* parent);
    /// Stops following the view and hides the widget, which is deleted in a later turn: the
    /// view may have left the tree inside one of its own widget's input handlers.
    virtual void Retire();
    /// Mirrors the view's Bounds and visibility onto the widget.
    void Place();
    /// Brings the widgets of the view's children in line with the tree; the default places
    /// every visual logical child inside ChildHost().
    virtual void SyncChildren();
    /// Where the widgets of the view's children go; null for views without children.
    virtual QWidget* ChildHost() const { return widget_; }
    /// The refresh key (F5) was pressed in the window; true when this view started a refresh.
    virtual bool OnRefreshKey() { return false; }

    /// How assistive tools see the view: its role, its name, and states beyond the widget's own
    /// (focus, availability). By default a view that takes taps is a button named by the text
    /// inside it, and any other view a group.
    virtual QAccessible::Role AccessibleRole() const;
    virtual QString AccessibleName() const;
    virtual QAccessible::State AccessibleState() const { return {}; }
    /// An assistive tool presses the view: a tap for a view that takes taps.
    virtual bool AccessiblePress();
    /// The accessible names of the view's descendants, in tree order (a named descendant stands
    /// for everything inside it).
    QStringList DescendantNames() const;
    /// The renderer whose widget `widget` is, or null.
    static ViewRenderer* Of(const QObject* widget);

    /// Set by the window on every sync; renderers not reached by a sync are dropped.
    unsigned Generation = 0;

protected:
    virtual QWidget* CreateWidget(QWidget* parent) = 0;
    /// Where the widget goes in its parent: by default exactly the view's Bounds.
    virtual QRect Geometry() const;
    /// Applies the named property to the widget; an empty name means every property.
    virtual void Update(std::string_view property);
    /// True when a press and release on the widget deliver a tap to the view.
    virtual bool HandlesTaps() const;
    /// Delivers a click on the widget (its default: a tap to the view's recognisers).
    virtual void OnTapped();
    /// Keys on a widget that takes taps: Enter/Space tap, Left/Right move to a tappable
    /// sibling. False for keys it leaves alone.
    bool OnTapKey(int key);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Tells assistive tools of a changed name: this view's, and that of the control around it
    /// that is named by its content.
    void TellNameChange(std::string_view property);
    /// Says this control's name to screen readers when it has the focus and the name is new.
    void SayNewName();
    /// The pointer recogniser of the view, or null.
    PointerGestureRecognizer* PointerRecognizer() const;
    /// True when the view has a key recogniser.
    bool TakesKeys() const;
    /// Offers a key press to the view's key recognisers; true when one used it.
    bool OfferKey(const QKeyEvent& event);
    /// Routes a mouse event to pointer recognisers: to the one that holds the pointer, or, for
    /// a press, to those of this view and the views around it, innermost first. True when a
    /// recogniser used it and nothing else may.
    bool RoutePointer(QEvent& event);
    /// Offers the wheel to this view's recogniser; true when it used it.
    bool SendWheel(const QWheelEvent& wheel);
    /// Sends `action` at the mouse's place to this view's recogniser; returns Handled.
    bool SendPointer(const QMouseEvent& mouse, PointerAction action, int clicks);

    ObjectRef element_;
    MainWindow& window_;
    QPointer<QWidget> widget_;
    EventToken propertyToken_ = 0;
    bool pressed_ = false;
    QString toldName_;
};

} // namespace tk::qt
