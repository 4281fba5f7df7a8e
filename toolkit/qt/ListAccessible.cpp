/*
 * Presents a list renderer to Qt accessibility as a table whose rows are the list's items and
 * whose columns are the renderer's columns. Children are only the cells of realised rows, in
 * row-major order. Cell interfaces are made on demand in cellAt, registered with Qt, cached by row
 * and column, and deleted with the table. Selection is read from realised rows, and selecting a
 * row taps it. The renderer is held through a QPointer, so queries answer empty once it is gone.
 */
#include "toolkit/qt/ListAccessible.h"

#include "toolkit/qt/ListCellAccessible.h"
#include "toolkit/qt/ListViewRenderer.h"

namespace tk::qt {

ListAccessible::ListAccessible(QWidget* widget, ListViewRenderer& renderer)
    : QAccessibleWidget(widget, QAccessible::Table)
    , renderer_(&renderer)
{
}

ListAccessible::~ListAccessible()
{
    // Cells hold a reference to this table, so they are deleted with it.
    for (const auto& [place, id] : cells_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QString ListAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        if (!widget()->accessibleName().isEmpty()) {
            return widget()->accessibleName();
        }
        // With no name set, the name is the column header names joined, such as "Name, Size", or
        // "List" when no column has one.
        QStringList headers;
        for (int column = 0, count = columnCount(); column < count; ++column) {
            if (QString name = columnDescription(column); !name.isEmpty()) {
                headers << name;
            }
        }
        return headers.isEmpty() ? QStringLiteral("List") : headers.join(QStringLiteral(", "));
    }
    if (kind == QAccessible::Description) {
        return QStringLiteral("%1 rows").arg(rowCount());
    }
    return QAccessibleWidget::text(kind);
}

void* ListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

std::pair<int, int> ListAccessible::RealisedSpan() const
{
    auto* list = renderer_ ? renderer_->List() : nullptr;
    if (!list || list->RealisedRows().empty()) {
        return { 0, 0 };
    }
    const auto& rows = list->RealisedRows();
    // With realised rows in index order, rows 12 to 19 give {12, 8}.
    return { int(rows.front().Index), int(rows.back().Index - rows.front().Index + 1) };
}

int ListAccessible::childCount() const
{
    return RealisedSpan().second * columnCount();
}

QAccessibleInterface* ListAccessible::child(int index) const
{
    int columns = columnCount();
    auto [first, count] = RealisedSpan();
    if (index < 0 || columns == 0 || index >= count * columns) {
        return nullptr;
    }
    // Children run row by row: with 3 columns, child 5 is row first + 1, column 2.
    return cellAt(first + index / columns, index % columns);
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    auto [first, count] = RealisedSpan();
    if (!cell || cell->table() != this || cell->rowIndex() < first
        || cell->rowIndex() >= first + count) {
        return -1;
    }
    // This is the inverse of child; cells of another table or outside the realised rows give -1.
    return (cell->rowIndex() - first) * columnCount() + cell->columnIndex();
}

QAccessibleInterface* ListAccessible::focusChild() const
{
    auto* list = renderer_ ? renderer_->List() : nullptr;
    if (!list || !list->CurrentRow() || !widget()->hasFocus()) {
        return nullptr;
    }
    return cellAt(int(*list->CurrentRow()), 0);
}

QAccessibleInterface* ListAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return nullptr;
    }
    // operator[] makes a zero id for a new place, which marks a cell not yet made; later calls
    // return the same registered interface.
    auto& id = cells_[{ row, column }];
    if (id == 0) {
        // Registered, so Qt hands out ids for it; deleted with the table.
        id = QAccessible::registerAccessibleInterface(
            new ListCellAccessible(const_cast<ListAccessible&>(*this), row, column));
    }
    return QAccessible::accessibleInterface(id);
}

int ListAccessible::columnCount() const
{
    return renderer_ ? renderer_->ColumnCount() : 0;
}

int ListAccessible::rowCount() const
{
    auto* list = renderer_ ? renderer_->List() : nullptr;
    return list ? int(list->ItemCount()) : 0;
}

QString ListAccessible::columnDescription(int column) const
{
    return renderer_ ? renderer_->ColumnName(column) : QString();
}

QString ListAccessible::rowDescription(int row) const
{
    QStringList texts;
    for (int column = 0, count = columnCount(); column < count && renderer_; ++column) {
        texts << renderer_->CellText(std::size_t(row), column);
    }
    return texts.join(QStringLiteral(", "));
}

QList<int> ListAccessible::selectedRows() const
{
    QList<int> rows;
    auto* list = renderer_ ? renderer_->List() : nullptr;
    if (list) {
        // Only realised rows are read, so a selected row with no cells now is not listed.
        for (const auto& row : list->RealisedRows()) {
            if (row.IsSelected) {
                rows << int(row.Index);
            }
        }
    }
    return rows;
}

int ListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

bool ListAccessible::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

int ListAccessible::selectedCellCount() const
{
    // Selection is by whole rows, so each selected row counts every column.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> ListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
        for (int column = 0, count = columnCount(); column < count; ++column) {
            cells << cellAt(row, column);
        }
    }
    return cells;
}

bool ListAccessible::selectRow(int row)
{
    if (!renderer_ || row < 0 || row >= rowCount()) {
        return false;
    }
    renderer_->TapRow(std::size_t(row));
    return true;
}

} // namespace tk::qt
