/*
 * Ties one toolkit VisualElement, held weakly through an ObjectRef, to the Qt widget that shows
 * it. Realise must run once before anything else: it creates the widget, makes this renderer the
 * widget's event filter, tags the widget so Of() can find the renderer again, applies every
 * property and subscribes to later property changes. The window then calls Place and SyncChildren
 * on each sync, and Retire (also run by the destructor) cuts the link and defers deleting the
 * widget. Input on the widget goes first to pointer recognisers, through a pointer captor the
 * window holds, and then to focus tracking, key recognisers and the press-and-release pair that
 * makes a tap. Accessible roles and names come from the view's tap recognisers and the names of
 * its descendants.
 */
#include "toolkit/qt/ViewRenderer.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "toolkit/IPlatform.h"
#include "toolkit/KeyGestureRecognizer.h"
#include "toolkit/PointerGestureRecognizer.h"
#include "toolkit/View.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"
#include "toolkit/qt/MainWindow.h"

namespace tk::qt {

namespace {
/// The widget property that leads from a widget to its renderer (for the accessibility tree).
constexpr const char* RendererProperty = "tkRenderer";
} // namespace

ViewRenderer::ViewRenderer(VisualElement& element, MainWindow& window)
    : element_(element)
    , window_(window)
{
}

ViewRenderer::~ViewRenderer()
{
    Retire();
}

void ViewRenderer::Retire()
{
    // Element() is null once the view is destroyed, and then there is nothing to unsubscribe from.
    if (auto* element = Element()) {
        element->RemovePropertyChanged(propertyToken_);
    }
    // From now on Element() is null, so Update, taps and key handling all find no view and do
    // nothing.
    element_ = ObjectRef();
    if (widget_) {
        widget_->hide();
        // Deleting the widget right away could free it while one of its own input handlers is
        // still running, which is why deletion waits for the event loop.
        widget_->deleteLater();
    }
}

VisualElement* ViewRenderer::Element() const
{
    // The cast relies on element_ having been set from a VisualElement in the constructor.
    return static_cast<VisualElement*>(element_.Get());
}

void ViewRenderer::Realise(QWidget* parent)
{
    widget_ = CreateWidget(parent);
    widget_->installEventFilter(this);
    // The renderer is stored as a QObject* so that Of() can get it back with qobject_cast.
    widget_->setProperty(RendererProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    // A widget that would never take focus is given strong focus when its view takes taps or keys,
    // so that keyboard input can reach it.
    if (widget_->focusPolicy() == Qt::NoFocus && (HandlesTaps() || TakesKeys())) {
        widget_->setFocusPolicy(Qt::StrongFocus);
    }
    // Moves with no button held reach a pointer recogniser too (it sets the pointer's look):
    // they bubble up to it from the widgets inside its view, which must track them as well.
    for (auto* up = Element(); up != nullptr; up = dynamic_cast<VisualElement*>(up->Parent())) {
        auto* view = dynamic_cast<View*>(up);
        if (view != nullptr
            && std::any_of(view->GestureRecognizers().begin(), view->GestureRecognizers().end(),
                [](const auto& recognizer) {
                    return dynamic_cast<PointerGestureRecognizer*>(recognizer.get()) != nullptr;
                })) {
            widget_->setMouseTracking(true);
            break;
        }
    }
    // The empty name applies every property before the subscription starts, so the widget begins
    // fully in step.
    Update({});
    // The token is kept so that Retire can unsubscribe.
    propertyToken_
        = Element()->AddPropertyChanged([this](Object&, const PropertyChangedEventArgs& args) {
              // The widget is updated before assistive tools hear of a rename, so the name they
              // read back is already the new one.
              Update(args.PropertyName);
              TellNameChange(args.PropertyName);
          });
}

void ViewRenderer::TellNameChange(std::string_view property)
{
    // Only these four properties can change a name, and nothing is sent while no assistive tool is
    // active.
    if (!QAccessible::isActive() || !widget_
        || (property != "Text" && property != "FormattedText" && property != "Source"
            && property != "IsVisible")) {
        return;
    }
    // A control named by what it holds (a header cell: its title and its sort arrow) is
    // renamed when a part of it changes.
    for (QWidget* up = widget_; up != nullptr && up != &window_; up = up->parentWidget()) {
        auto* renderer = Of(up);
        if (renderer != nullptr && (renderer == this || renderer->HandlesTaps())) {
            QAccessibleEvent renamed(up, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
            if (renderer->HandlesTaps() && up->hasFocus()) {
                // Qt's AT-SPI bridge sends a rename without the new name, which screen readers
                // cannot speak: say the focused control's new name (a header cell's sort) once
                // every part of it is updated.
                QTimer::singleShot(0, up, [up] {
                    if (auto* control = Of(up)) {
                        control->SayNewName();
                    }
                });
            }
            if (renderer->HandlesTaps()) {
                return;
            }
        }
    }
}

void ViewRenderer::SayNewName()
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget_);
    // The name is spoken only while this widget still has the focus when the deferred call runs.
    if (node == nullptr || !widget_->hasFocus()) {
        return;
    }
    const QString name = node->text(QAccessible::Name);
    // toldName_ remembers the last name spoken. If two properties change in one turn, each
    // schedules a call, but only the first speaks a given name.
    if (name != toldName_) {
        toldName_ = name;
        tk::Platform::Announce(name.toStdString());
    }
}

void ViewRenderer::Reparent(QWidget* parent)
{
    // Qt hides a widget when it changes its parent. The next Place shows it again, because
    // isHidden then differs from IsVisible.
    widget_->setParent(parent);
}

void ViewRenderer::Place()
{
    auto* element = Element();
    if (!element || !widget_) {
        return;
    }
    QRect geometry = Geometry();
    // Setting the geometry only when it differs avoids needless move and resize events on each
    // sync.
    if (widget_->geometry() != geometry) {
        widget_->setGeometry(geometry);
    }
    bool visible = element->IsVisible();
    // Equal values mean a mismatch: hidden and visible, or shown and not visible. For example,
    // isHidden() is true and IsVisible() is true, so the widget is shown.
    if (widget_->isHidden() == visible) {
        widget_->setVisible(visible);
    }
}

QRect ViewRenderer::Geometry() const
{
    return ToQRect(Element()->Bounds());
}

void ViewRenderer::SyncChildren()
{
    QWidget* host = ChildHost();
    auto* element = Element();
    if (!host || !element) {
        return;
    }
    // Children that are not visual elements have no widget and are skipped; the window creates or
    // reuses the renderer for each child under host.
    for (const auto& child : element->LogicalChildren()) {
        if (auto* visual = dynamic_cast<VisualElement*>(child.get())) {
            window_.SyncElement(*visual, host);
        }
    }
}

void ViewRenderer::Update(std::string_view property)
{
    auto* element = Element();
    // Only ElementWidgets take a background colour; other widgets, such as Qt's own controls, give
    // null here.
    auto* painted = qobject_cast<ElementWidget*>(widget_.data());
    if (!element) {
        return;
    }
    // An empty name means a full refresh, so every branch below runs.
    if (property.empty() || property == "BackgroundColor") {
        if (painted) {
            painted->SetBackground(ToQColor(element->BackgroundColor()));
        }
    }
    if (property.empty() || property == "IsEnabled") {
        widget_->setEnabled(element->IsEnabled());
    }
}

bool ViewRenderer::HandlesTaps() const
{
    // An element that is not a View has no recognisers and never takes taps.
    auto* view = dynamic_cast<View*>(Element());
    if (!view) {
        return false;
    }
    for (const auto& recognizer : view->GestureRecognizers()) {
        if (dynamic_cast<TapGestureRecognizer*>(recognizer.get())) {
            return true;
        }
    }
    return false;
}

void ViewRenderer::OnTapped()
{
    if (auto* view = dynamic_cast<View*>(Element())) {
        view->SendTap();
    }
}

ViewRenderer* ViewRenderer::Of(const QObject* widget)
{
    // Null is returned for a null object, for a widget without the property, and for a stored
    // object that is not a ViewRenderer.
    return widget
        ? qobject_cast<ViewRenderer*>(widget->property(RendererProperty).value<QObject*>())
        : nullptr;
}

QAccessible::Role ViewRenderer::AccessibleRole() const
{
    return HandlesTaps() ? QAccessible::Button : QAccessible::Grouping;
}

QString ViewRenderer::AccessibleName() const
{
    // An accessible name set on the widget wins. Otherwise a tappable view is named by its
    // descendants, joined with ", ": a text "Stop" and an image named "sort ascending" give "Stop,
    // sort ascending". Any other view gets no name.
    if (widget_ && !widget_->accessibleName().isEmpty()) {
        return widget_->accessibleName();
    }
    return HandlesTaps() ? DescendantNames().join(QStringLiteral(", ")) : QString();
}

bool ViewRenderer::AccessiblePress()
{
    // Returning false lets the accessible interface fall back to the default action.
    if (!HandlesTaps() || !widget_ || !widget_->isEnabled()) {
        return false;
    }
    UnhandledException::Guard([this] { OnTapped(); });
    return true;
}

QStringList ViewRenderer::DescendantNames() const
{
    // Texts first, then what pictures and other views say: "Stop sort ascending".
    QStringList names;
    QStringList others;
    // The lambda takes itself as an argument because a lambda cannot name itself for recursion.
    auto collect = [&](const tk::Element& element, auto& self) -> void {
        for (const auto& child : element.LogicalChildren()) {
            auto* visual = dynamic_cast<const VisualElement*>(child.get());
            // A hidden child is skipped along with everything inside it.
            if (!visual || !visual->IsVisible()) {
                continue;
            }
            // A child with no renderer counts as unnamed, so the walk goes down into it.
            auto* renderer = window_.RendererFor(*visual);
            QString name = renderer ? renderer->AccessibleName() : QString();
            if (!name.isEmpty()) {
                (renderer->AccessibleRole() == QAccessible::StaticText ? names : others) << name;
            } else {
                // Only unnamed children are searched, so a named child stands for its whole
                // subtree.
                self(*visual, self);
            }
        }
    };
    if (auto* element = Element()) {
        collect(*element, collect);
    }
    return names + others;
}

bool ViewRenderer::OnTapKey(int key)
{
    // Enter, Return and Space tap at once. Left and Right go on to move among siblings, and every
    // other key is left to the widget.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        UnhandledException::Guard([this] { OnTapped(); });
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;
    default:
        return false;
    }
    auto* element = Element();
    auto* parent = element ? element->Parent() : nullptr;
    // Without a parent there are no siblings, and the arrow key is not taken.
    if (!parent) {
        return false;
    }
    // The tappable siblings in the parent's order; the key moves to the one beside this view.
    std::vector<ViewRenderer*> row;
    std::size_t here = 0;
    for (const auto& child : parent->LogicalChildren()) {
        auto* visual = dynamic_cast<VisualElement*>(child.get());
        auto* renderer = visual ? window_.RendererFor(*visual) : nullptr;
        // here is set before the filter below. It is therefore this renderer's index in row when
        // it qualifies, or otherwise the index the next qualifying sibling will take.
        if (renderer == this) {
            here = row.size();
        }
        if (renderer && renderer->HandlesTaps() && renderer->Widget()
            && renderer->Widget()->isVisibleTo(window_.window())) {
            row.push_back(renderer);
        }
    }
    // With row [A, this, C] and here 1, Left gives 0 (A) and Right gives 2 (C). At the first
    // position Left keeps here, row[here] is this, and nothing moves. Past the end, next equals
    // row.size() and nothing moves.
    std::size_t next = key == Qt::Key_Left ? (here > 0 ? here - 1 : here) : here + 1;
    if (next < row.size() && row[next] != this) {
        row[next]->Widget()->setFocus(Qt::TabFocusReason);
    }
    // The arrow is taken even at either end of the row, so it does not go on to other handlers.
    return true;
}

PointerGestureRecognizer* ViewRenderer::PointerRecognizer() const
{
    // When a view has several pointer recognisers, only the first one in its list is used.
    if (auto* view = dynamic_cast<View*>(Element())) {
        for (const auto& recognizer : view->GestureRecognizers()) {
            if (auto* pointer = dynamic_cast<PointerGestureRecognizer*>(recognizer.get())) {
                return pointer;
            }
        }
    }
    return nullptr;
}

bool ViewRenderer::TakesKeys() const
{
    auto* view = dynamic_cast<View*>(Element());
    return view != nullptr
        && std::any_of(view->GestureRecognizers().begin(), view->GestureRecognizers().end(),
            [](const auto& recognizer) {
                return dynamic_cast<KeyGestureRecognizer*>(recognizer.get()) != nullptr;
            });
}

bool ViewRenderer::OfferKey(const QKeyEvent& event)
{
    auto* view = dynamic_cast<View*>(Element());
    auto key = ToKeyEventArgs(event);
    // The key is not sent when it has no conversion, when there is no view, or when the view has
    // no key recogniser.
    if (view == nullptr || !key || !TakesKeys()) {
        return false;
    }
    bool handled = false;
    UnhandledException::Guard([&] { handled = view->SendKey(*key); });
    if (handled) {
        // What the key changed shows now; the window (not this renderer, which the change may
        // have retired) does it.
        window_.Sync();
    }
    return handled;
}

bool ViewRenderer::SendPointer(const QMouseEvent& mouse, PointerAction action, int clicks)
{
    auto* recognizer = PointerRecognizer();
    auto* view = dynamic_cast<View*>(Element());
    if (!recognizer || !view || !widget_) {
        return false;
    }
    // Mapping from global coordinates makes the position relative to this renderer's widget, even
    // when this renderer is the captor and the event came from another widget.
    QPointF at = widget_->mapFromGlobal(mouse.globalPosition());
    PointerEventArgs pointer;
    pointer.Action = action;
    pointer.Position = { at.x(), at.y() };
    pointer.ClickCount = clicks;
    pointer.Pressed = (mouse.buttons() & Qt::LeftButton) != 0;
    UnhandledException::Guard([&] { recognizer->SendPointer(*view, pointer); });
    // The recogniser picks a cursor by setting pointer.Cursor, and each call applies that choice
    // to the widget.
    switch (pointer.Cursor) {
    case PointerCursor::ResizeHorizontal:
        widget_->setCursor(Qt::SplitHCursor);
        break;
    case PointerCursor::Grab:
        widget_->setCursor(Qt::ClosedHandCursor);
        break;
    case PointerCursor::Default:
        widget_->unsetCursor();
        break;
    }
    return pointer.Handled;
}

bool ViewRenderer::SendWheel(const QWheelEvent& wheel)
{
    auto* recognizer = PointerRecognizer();
    auto* view = dynamic_cast<View*>(Element());
    if (!recognizer || !view) {
        return false;
    }
    // Pixel deltas are used when the device reports them; otherwise the angle delta is used.
    QPoint steps = !wheel.pixelDelta().isNull() ? wheel.pixelDelta() : wheel.angleDelta();
    // Shift turns the wheel sideways, as over a list.
    bool shift = (wheel.modifiers() & Qt::ShiftModifier) != 0;
    QPointF at = widget_->mapFromGlobal(wheel.globalPosition());
    PointerEventArgs pointer;
    pointer.Action = PointerAction::Wheel;
    pointer.Position = { at.x(), at.y() };
    // Without Shift, a wheel step of (0, 120) becomes (0, -120). With Shift, the same step becomes
    // (-120, 0), turning vertical scrolling into horizontal. With Shift and a nonzero x, x is used
    // and the vertical part is 0.
    pointer.Wheel = { -double(shift && steps.x() == 0 ? steps.y() : steps.x()),
        shift ? 0.0 : -double(steps.y()) };
    UnhandledException::Guard([&] { recognizer->SendPointer(*view, pointer); });
    if (pointer.Handled) {
        window_.Sync();
    }
    return pointer.Handled;
}

bool ViewRenderer::RoutePointer(QEvent& event)
{
    auto type = event.type();
    if (type == QEvent::Wheel) {
        return SendWheel(static_cast<QWheelEvent&>(event));
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        // Leaving the widget resets the cursor, so a resize or grab cursor does not stay after the
        // pointer has gone.
        if (type == QEvent::Leave && PointerRecognizer() != nullptr) {
            widget_->unsetCursor();
        }
        return false;
    }
    auto& mouse = static_cast<QMouseEvent&>(event);
    bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // A double click is sent as a press with a ClickCount of 2.
    int clicks = type == QEvent::MouseButtonDblClick ? 2 : 1;
    // While a captor holds the pointer, every mouse event on any renderer's widget goes to the
    // captor and is consumed. A release of a button other than the left one ends nothing.
    if (auto* captor = window_.PointerCaptor()) {
        if (press) {
            captor->SendPointer(mouse, PointerAction::Pressed, clicks);
        } else if (type == QEvent::MouseMove) {
            captor->SendPointer(mouse, PointerAction::Moved, 1);
        } else if (mouse.button() == Qt::LeftButton) {
            // The capture and the offered press are cleared before Released is sent, so the
            // capture has ended whatever the recogniser does on release.
            window_.SetPointerCaptor(nullptr);
            window_.ForgetOfferedPress();
            captor->SendPointer(mouse, PointerAction::Released, 1);
        }
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        // A release without a captor clears the window's record of the offered press and then goes
        // on to the widget.
        window_.ForgetOfferedPress();
        return false;
    }
    if (type == QEvent::MouseMove) {
        // A move bubbles up through every widget under the pointer: each recogniser sees it
        // once, at its own view.
        if (mouse.buttons() == Qt::NoButton) {
            SendPointer(mouse, PointerAction::Moved, 1);
        }
        return false;
    }
    // A press nobody takes bubbles on to the widgets around: it is offered once.
    if (!press || mouse.button() != Qt::LeftButton || !window_.OfferPress(mouse)) {
        return false;
    }
    // A press goes to the recognisers from the innermost view outwards, before the views
    // themselves see it; the first that takes it holds the pointer until the release.
    for (auto* element = Element(); element != nullptr;
         element = dynamic_cast<VisualElement*>(element->Parent())) {
        auto* renderer = window_.RendererFor(*element);
        if (renderer != nullptr && renderer->PointerRecognizer() != nullptr
            && renderer->SendPointer(mouse, PointerAction::Pressed, clicks)) {
            // The first recogniser that handles the press becomes the captor and receives every
            // mouse event until the left release.
            window_.SetPointerCaptor(renderer);
            return true;
        }
    }
    return false;
}

bool ViewRenderer::eventFilter(QObject* watched, QEvent* event)
{
    // The renderer acts only on its own widget's events.
    if (watched != widget_) {
        return false;
    }
    // When a pointer recogniser takes an event, no tap or focus logic below sees it.
    if (RoutePointer(*event)) {
        return true;
    }
    auto* element = Element();
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (element) {
            bool focused = event->type() == QEvent::FocusIn;
            // The view is told of both gaining and losing focus, and returning false lets the
            // widget handle the focus change too.
            UnhandledException::Guard([&] { element->SetFocusedByPlatform(focused); });
        }
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (OfferKey(*key)) {
            return true;
        }
        // The keypad modifier is removed, so the keypad's Enter counts as a key pressed with no
        // modifiers.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Space;
        // Shift with a pressing key taps as a Shift+tap does (a header cell adds a sort key).
        const bool taken = held == Qt::NoModifier || (held == Qt::ShiftModifier && press);
        // Auto-repeat is ignored so that holding Enter taps only once. Arrow keys with Shift held
        // are not taken.
        return taken && !key->isAutoRepeat() && HandlesTaps() && OnTapKey(key->key());
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && HandlesTaps()) {
            // The press is consumed and remembered; the tap itself comes on the release.
            pressed_ = true;
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (pressed_) {
            pressed_ = false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A release outside the widget's rect cancels the tap but is still consumed, so
            // dragging off a cell before letting go does nothing.
            if (widget_->rect().contains(mouse->position().toPoint())) {
                UnhandledException::Guard([&] { OnTapped(); });
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace tk::qt
