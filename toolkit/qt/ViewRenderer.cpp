#include "toolkit/qt/ViewRenderer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "toolkit/IPlatform.h"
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
    if (auto* element = Element()) {
        element->RemovePropertyChanged(propertyToken_);
    }
    element_ = ObjectRef();
    if (widget_) {
        widget_->hide();
        widget_->deleteLater();
    }
}

VisualElement* ViewRenderer::Element() const
{
    return static_cast<VisualElement*>(element_.Get());
}

void ViewRenderer::Realise(QWidget* parent)
{
    widget_ = CreateWidget(parent);
    widget_->installEventFilter(this);
    widget_->setProperty(RendererProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    if (widget_->focusPolicy() == Qt::NoFocus && HandlesTaps()) {
        widget_->setFocusPolicy(Qt::StrongFocus);
    }
    Update({});
    propertyToken_
        = Element()->AddPropertyChanged([this](Object&, const PropertyChangedEventArgs& args) {
              Update(args.PropertyName);
              TellNameChange(args.PropertyName);
          });
}

void ViewRenderer::TellNameChange(std::string_view property)
{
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
    if (node == nullptr || !widget_->hasFocus()) {
        return;
    }
    const QString name = node->text(QAccessible::Name);
    if (name != toldName_) {
        toldName_ = name;
        tk::Platform::Announce(name.toStdString());
    }
}

void ViewRenderer::Reparent(QWidget* parent)
{
    widget_->setParent(parent);
}

void ViewRenderer::Place()
{
    auto* element = Element();
    if (!element || !widget_) {
        return;
    }
    QRect geometry = Geometry();
    if (widget_->geometry() != geometry) {
        widget_->setGeometry(geometry);
    }
    bool visible = element->IsVisible();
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
    for (const auto& child : element->LogicalChildren()) {
        if (auto* visual = dynamic_cast<VisualElement*>(child.get())) {
            window_.SyncElement(*visual, host);
        }
    }
}

void ViewRenderer::Update(std::string_view property)
{
    auto* element = Element();
    auto* painted = qobject_cast<ElementWidget*>(widget_.data());
    if (!element) {
        return;
    }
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
    if (widget_ && !widget_->accessibleName().isEmpty()) {
        return widget_->accessibleName();
    }
    return HandlesTaps() ? DescendantNames().join(QStringLiteral(", ")) : QString();
}

bool ViewRenderer::AccessiblePress()
{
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
    auto collect = [&](const tk::Element& element, auto& self) -> void {
        for (const auto& child : element.LogicalChildren()) {
            auto* visual = dynamic_cast<const VisualElement*>(child.get());
            if (!visual || !visual->IsVisible()) {
                continue;
            }
            auto* renderer = window_.RendererFor(*visual);
            QString name = renderer ? renderer->AccessibleName() : QString();
            if (!name.isEmpty()) {
                (renderer->AccessibleRole() == QAccessible::StaticText ? names : others) << name;
            } else {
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
    if (!parent) {
        return false;
    }
    // The tappable siblings in the parent's order; the key moves to the one beside this view.
    std::vector<ViewRenderer*> row;
    std::size_t here = 0;
    for (const auto& child : parent->LogicalChildren()) {
        auto* visual = dynamic_cast<VisualElement*>(child.get());
        auto* renderer = visual ? window_.RendererFor(*visual) : nullptr;
        if (renderer == this) {
            here = row.size();
        }
        if (renderer && renderer->HandlesTaps() && renderer->Widget()
            && renderer->Widget()->isVisibleTo(window_.window())) {
            row.push_back(renderer);
        }
    }
    std::size_t next = key == Qt::Key_Left ? (here > 0 ? here - 1 : here) : here + 1;
    if (next < row.size() && row[next] != this) {
        row[next]->Widget()->setFocus(Qt::TabFocusReason);
    }
    return true;
}

bool ViewRenderer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_) {
        return false;
    }
    auto* element = Element();
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (element) {
            bool focused = event->type() == QEvent::FocusIn;
            UnhandledException::Guard([&] { element->SetFocusedByPlatform(focused); });
        }
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Space;
        // Shift with a pressing key taps as a Shift+tap does (a header cell adds a sort key).
        const bool taken = held == Qt::NoModifier || (held == Qt::ShiftModifier && press);
        return taken && !key->isAutoRepeat() && HandlesTaps() && OnTapKey(key->key());
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && HandlesTaps()) {
            pressed_ = true;
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (pressed_) {
            pressed_ = false;
            auto* mouse = static_cast<QMouseEvent*>(event);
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
