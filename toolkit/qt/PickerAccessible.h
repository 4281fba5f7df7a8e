// PickerAccessible: a picker as assistive tools see it: a combo box named by the picker's title,
// whose value and (read-only) text are the chosen item, and whose one child is the list of
// items. Qt's own combo box interface on Linux is named by its current item, which then reads
// as the picker's name.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tk::qt {

class PickerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PickerAccessible(QComboBox* combo);

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    // QAccessibleTextInterface: the chosen item, read only, nothing selected.
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* startOffset, int* endOffset) const override;

private:
    QComboBox* Combo() const;
};

} // namespace tk::qt
