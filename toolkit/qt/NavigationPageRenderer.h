// NavigationPageRenderer: a navigation page shows only the page on top of its stack; the
// pages below keep no widgets.
#pragma once

#include "toolkit/application/NavigationPage.h"
#include "toolkit/qt/ContainerRenderer.h"

namespace tk::qt {

class NavigationPageRenderer : public ContainerRenderer {
    Q_OBJECT
public:
    NavigationPageRenderer(NavigationPage& page, MainWindow& window);

    void SyncChildren() override;
};

} // namespace tk::qt
