// FrameRenderer: a frame is a container drawn with its border colour, rounded corners and an
// optional shadow.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/Frame.h"

namespace tk::qt {

class FrameRenderer : public ViewRenderer {
    Q_OBJECT
public:
    FrameRenderer(Frame& frame, MainWindow& window);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
};

} // namespace tk::qt
