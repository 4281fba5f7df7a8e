// ButtonRenderer: a press on the button is a click (SendClicked), and so are Space and Enter on
// the focused button, as on every desktop; caption, colours, border and corners come from the
// view.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/Button.h"

namespace tk::qt {

class ButtonRenderer : public ViewRenderer {
    Q_OBJECT
public:
    ButtonRenderer(Button& button, MainWindow& window);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tk::qt
