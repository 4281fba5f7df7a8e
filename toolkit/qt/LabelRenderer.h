// LabelRenderer: draws a label's plain or formatted text in its font, colour, alignment and
// line-break mode, wrapped the way the platform measured it.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/Label.h"

namespace tk::qt {

class LabelRenderer : public ViewRenderer {
    Q_OBJECT
public:
    LabelRenderer(Label& label, MainWindow& window);
    ~LabelRenderer() override;

    void Retire() override;
    QAccessible::Role AccessibleRole() const override { return QAccessible::StaticText; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    QRect Geometry() const override;
    void Update(std::string_view property) override;

private:
    void WatchSpans();
    void UnwatchSpans();

    std::vector<std::pair<ObjectRef, EventToken>> spanTokens_;
};

} // namespace tk::qt
