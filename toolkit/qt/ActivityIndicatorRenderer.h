// ActivityIndicatorRenderer: a spinner of twelve spokes that turns while the indicator runs,
// animated by the platform's own timer (not the application's), and hidden while it is still.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/ActivityIndicator.h"

namespace tk::qt {

class ActivityIndicatorRenderer : public ViewRenderer {
    Q_OBJECT
public:
    ActivityIndicatorRenderer(ActivityIndicator& indicator, MainWindow& window);

    QAccessible::Role AccessibleRole() const override { return QAccessible::Animation; }
    /// "Busy" while it turns, "Idle" otherwise.
    QString AccessibleName() const override;
    QAccessible::State AccessibleState() const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
};

} // namespace tk::qt
