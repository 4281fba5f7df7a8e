/*
 * Presents an AlertBox to assistive tools with the AlertMessage role. Its name is the title, or
 * "Alert" when untitled, and its description is the message text.
 */
#include "toolkit/qt/AlertAccessible.h"

#include "toolkit/qt/AlertBox.h"

namespace tk::qt {

AlertAccessible::AlertAccessible(AlertBox* alert)
    : QAccessibleWidget(alert, QAccessible::AlertMessage)
{
}

QString AlertAccessible::text(QAccessible::Text kind) const
{
    const auto* alert = static_cast<const AlertBox*>(widget());
    switch (kind) {
    case QAccessible::Name:
        return alert->windowTitle().isEmpty() ? QStringLiteral("Alert") : alert->windowTitle();
    case QAccessible::Description:
        return alert->text();
    default:
        // Any other kind of text comes from QAccessibleWidget's own answer.
        return QAccessibleWidget::text(kind);
    }
}

} // namespace tk::qt
