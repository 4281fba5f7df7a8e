// BoxViewRenderer: a box view is a rectangle of its colour, with optional rounded corners.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/BoxView.h"

namespace tk::qt {

class BoxViewRenderer : public ViewRenderer {
    Q_OBJECT
public:
    BoxViewRenderer(BoxView& box, MainWindow& window);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
};

} // namespace tk::qt
