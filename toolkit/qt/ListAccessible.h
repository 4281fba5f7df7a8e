// ListAccessible: a list view as assistive tools see it: a table with one row per item, the
// columns of its rows' content, the names of the header above it, and the rows that are selected.
// Cells exist for rows that have cells now (the list realises only the rows in view).
#pragma once

#include <map>
#include <utility>

#include <QAccessibleWidget>
#include <QPointer>

namespace tk::qt {

class ListViewRenderer;

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    ListAccessible(QWidget* widget, ListViewRenderer& renderer);
    ~ListAccessible() override;

    ListViewRenderer* Renderer() const { return renderer_; }

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    /// While the list has the focus, the first cell of the current row: what is announced.
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    /// Selecting a row is a tap on it; rows are not unselected and columns not selected.
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    /// Cells read the list when asked, so a changed list needs nothing here.
    void modelChange(QAccessibleTableModelChangeEvent*) override { }

private:
    /// The first realised row and how many rows from it have cells.
    std::pair<int, int> RealisedSpan() const;

    QPointer<ListViewRenderer> renderer_;
    /// Cell interfaces made so far, by row and column; owned by Qt's registry.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

} // namespace tk::qt
