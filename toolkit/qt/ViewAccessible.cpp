/*
 * Gives assistive tools an interface for each widget of the toolkit, and relays what a
 * ViewAccessible reports to the widget's renderer. Create checks the object's type in a fixed
 * order: alert boxes, announcers, the main window, combo boxes drawn by a picker renderer, then
 * element widgets that have a renderer. Anything else gets null, so Qt uses its default. A
 * ViewAccessible holds its renderer through a QPointer, and falls back to QAccessibleWidget's own
 * answers once that renderer is gone.
 */
#include "toolkit/qt/ViewAccessible.h"

#include <QComboBox>

#include "toolkit/qt/AlertAccessible.h"
#include "toolkit/qt/AlertBox.h"
#include "toolkit/qt/Announcer.h"
#include "toolkit/qt/ElementWidget.h"
#include "toolkit/qt/ListAccessible.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/MainWindow.h"
#include "toolkit/qt/PickerAccessible.h"
#include "toolkit/qt/PickerRenderer.h"
#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/qt/WindowAccessible.h"

namespace tk::qt {

ViewAccessible::ViewAccessible(QWidget* widget, ViewRenderer& renderer)
    : QAccessibleWidget(widget, renderer.AccessibleRole())
    , renderer_(&renderer)
{
}

QAccessibleInterface* ViewAccessible::Create(const QString&, QObject* object)
{
    if (auto* alert = qobject_cast<AlertBox*>(object)) {
        return new AlertAccessible(alert);
    }
    if (auto* announcer = qobject_cast<Announcer*>(object)) {
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    }
    if (auto* window = qobject_cast<MainWindow*>(object)) {
        return new WindowAccessible(window);
    }
    if (auto* combo = qobject_cast<QComboBox*>(object);
        combo != nullptr && qobject_cast<PickerRenderer*>(ViewRenderer::Of(combo)) != nullptr) {
        return new PickerAccessible(combo);
    }
    // Qt's own controls (entries, buttons, pickers) keep Qt's interfaces.
    auto* widget = qobject_cast<ElementWidget*>(object);
    auto* renderer = ViewRenderer::Of(widget);
    if (!renderer) {
        return nullptr;
    }
    if (auto* list = qobject_cast<ListViewRenderer*>(renderer)) {
        return new ListAccessible(widget, *list);
    }
    return new ViewAccessible(widget, *renderer);
}

QAccessible::Role ViewAccessible::role() const
{
    // The QPointer reads null after the renderer is destroyed, and the widget then reports itself
    // as a plain group.
    return renderer_ ? renderer_->AccessibleRole() : QAccessible::Grouping;
}

QString ViewAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name && renderer_) {
        return renderer_->AccessibleName();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State ViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (renderer_) {
        // Only these four flags are merged, by OR: the renderer can add them but never clear a
        // flag the widget already sets, and any other fields of extra are dropped.
        QAccessible::State extra = renderer_->AccessibleState();
        state.checkable = state.checkable || extra.checkable;
        state.checked = state.checked || extra.checked;
        state.busy = state.busy || extra.busy;
        state.animated = state.animated || extra.animated;
    }
    return state;
}

QStringList ViewAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // The press action is listed only for roles that can be pressed; doAction below is what
    // carries it out.
    if (role() == QAccessible::Button || role() == QAccessible::CheckBox) {
        names << pressAction();
    }
    return names;
}

void ViewAccessible::doAction(const QString& action)
{
    // AccessiblePress returns false when it did not tap (no tap recogniser, no widget, or
    // disabled), and the base class then handles the action.
    if (action == pressAction() && renderer_ && renderer_->AccessiblePress()) {
        return;
    }
    QAccessibleWidget::doAction(action);
}

} // namespace tk::qt
