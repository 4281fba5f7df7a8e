/*
 * Renders pages and other containers as ElementWidgets. Pages are told apart by dynamic_cast and
 * are named to assistive tools by their title.
 */
#include "toolkit/qt/ContainerRenderer.h"

#include "toolkit/application/Page.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"

namespace tk::qt {

QAccessible::Role ContainerRenderer::AccessibleRole() const
{
    // Any element that is not a Page keeps the base role.
    return dynamic_cast<Page*>(Element()) ? QAccessible::Pane : ViewRenderer::AccessibleRole();
}

QString ContainerRenderer::AccessibleName() const
{
    if (auto* page = dynamic_cast<Page*>(Element())) {
        return ToQString(page->Title());
    }
    return ViewRenderer::AccessibleName();
}

QWidget* ContainerRenderer::CreateWidget(QWidget* parent)
{
    return new ElementWidget(parent);
}

} // namespace tk::qt
