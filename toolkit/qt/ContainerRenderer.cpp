#include "toolkit/qt/ContainerRenderer.h"

#include "toolkit/qt/ElementWidget.h"

namespace tk::qt {

QWidget* ContainerRenderer::CreateWidget(QWidget* parent)
{
    return new ElementWidget(parent);
}

} // namespace tk::qt
