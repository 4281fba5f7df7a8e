// PickerRenderer: a drop-down (QComboBox) of the picker's items; choosing one sets SelectedIndex,
// and the title shows while nothing is chosen (and names the picker to assistive tools, which
// are told of each new choice). The drop-down is as wide as its longest item.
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

    /// The choice assistive tools were last told of.
    QString toldChoice_;
};

} // namespace tk::qt
