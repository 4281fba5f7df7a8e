// ListCellAccessible: one cell of a list view's table for assistive tools: its text, where it
// is, whether its row is selected, the header of its column, and the whole row as its
// description (what is announced when the row becomes current).
#pragma once

#include <QAccessible>

namespace tk::qt {

class ListAccessible;

class ListCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ListCellAccessible(ListAccessible& table, int row, int column);

    // QAccessibleInterface
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    int columnIndex() const override { return column_; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return row_; }
    QAccessibleInterface* table() const override;

private:
    ListAccessible& table_;
    int row_;
    int column_;
};

} // namespace tk::qt
