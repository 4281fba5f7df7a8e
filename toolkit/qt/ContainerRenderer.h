// ContainerRenderer: layouts, content views and pages: a plain widget that paints the view's
// background and hosts the widgets of its children.
#pragma once

#include "toolkit/qt/ViewRenderer.h"

namespace tk::qt {

class ContainerRenderer : public ViewRenderer {
    Q_OBJECT
public:
    using ViewRenderer::ViewRenderer;

    /// A page is a pane named by its title; other containers are groups.
    QAccessible::Role AccessibleRole() const override;
    QString AccessibleName() const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

} // namespace tk::qt
