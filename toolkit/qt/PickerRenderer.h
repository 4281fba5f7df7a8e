// PickerRenderer: a drop-down (QComboBox) of the picker's items; choosing one sets SelectedIndex,
// and the title shows while nothing is chosen. The drop-down is as wide as its longest item.
#pragma once

#include <QComboBox>

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/Picker.h"

namespace tk::qt {

class PickerRenderer : public ViewRenderer {
    Q_OBJECT
public:
    PickerRenderer(Picker& picker, MainWindow& window);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;

private:
    static void FitPopupToItems(QComboBox& combo);
};

} // namespace tk::qt
