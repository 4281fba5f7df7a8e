// AlertAccessible: an alert of the Qt platform as assistive tools see it: an alert named by its
// title, its message as the description, announced when it opens.
#pragma once

#include <QAccessibleWidget>

namespace tk::qt {

class AlertBox;

class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(AlertBox* alert);

    QString text(QAccessible::Text kind) const override;
};

} // namespace tk::qt
