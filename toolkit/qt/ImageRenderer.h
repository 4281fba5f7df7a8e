// ImageRenderer: draws the decoded picture of an image view, scaled by its aspect setting.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/Image.h"

namespace tk::qt {

class ImageRenderer : public ViewRenderer {
    Q_OBJECT
public:
    ImageRenderer(Image& image, MainWindow& window);

    QAccessible::Role AccessibleRole() const override { return QAccessible::Graphic; }
    /// The picture's file or resource name in words ("sort_ascending.png": "sort ascending").
    QString AccessibleName() const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
};

} // namespace tk::qt
