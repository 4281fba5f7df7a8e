#include "toolkit/qt/WindowAccessible.h"

#include "toolkit/qt/BusyOverlay.h"
#include "toolkit/qt/MainWindow.h"

namespace tk::qt {

WindowAccessible::WindowAccessible(MainWindow* window)
    : QAccessibleWidget(window, QAccessible::Window)
{
}

QString WindowAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        return widget()->windowTitle();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State WindowAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Looked up rather than asked of the platform, which makes the sign after the window.
    const auto* busy = widget()->findChild<BusyOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    state.busy = busy != nullptr && busy->isVisible();
    return state;
}

} // namespace tk::qt
