// PickerAccessible: a picker as assistive tools see it: a combo box named by the picker's title,
// whose value is the chosen item and whose one child is the list of items. Qt's own combo box
// interface on Linux is named by its current item, which then reads as the picker's name.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tk::qt {

class PickerAccessible : public QAccessibleWidget {
public:
    explicit PickerAccessible(QComboBox* combo);

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QComboBox* Combo() const;
};

} // namespace tk::qt
