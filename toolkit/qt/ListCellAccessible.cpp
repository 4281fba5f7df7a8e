/*
 * Represents one cell of a ListAccessible table, known by row and column. It keeps no content and
 * asks the table's renderer for its text, rectangle and header on each call, so it follows the
 * list as it changes.
 */
#include "toolkit/qt/ListCellAccessible.h"

#include <QWidget>

#include "toolkit/qt/ListAccessible.h"
#include "toolkit/qt/ListViewRenderer.h"

namespace tk::qt {

ListCellAccessible::ListCellAccessible(ListAccessible& table, int row, int column)
    : table_(table)
    , row_(row)
    , column_(column)
{
}

bool ListCellAccessible::isValid() const
{
    // A cell becomes invalid when the table does, or when the list loses the rows or columns under
    // it.
    return table_.isValid() && row_ < table_.rowCount() && column_ < table_.columnCount();
}

QWindow* ListCellAccessible::window() const
{
    return table_.window();
}

QAccessibleInterface* ListCellAccessible::parent() const
{
    return &table_;
}

QAccessibleInterface* ListCellAccessible::table() const
{
    return &table_;
}

QString ListCellAccessible::text(QAccessible::Text kind) const
{
    auto* renderer = table_.Renderer();
    if (!renderer) {
        return {};
    }
    switch (kind) {
    case QAccessible::Name:
        return renderer->CellText(std::size_t(row_), column_);
    case QAccessible::Description:
        // Reads as "Row 3 of 40: " followed by every cell text of the row, joined with commas.
        return QStringLiteral("Row %1 of %2: %3")
            .arg(row_ + 1)
            .arg(table_.rowCount())
            .arg(table_.rowDescription(row_));
    default:
        return {};
    }
}

QRect ListCellAccessible::rect() const
{
    auto* renderer = table_.Renderer();
    return renderer ? renderer->CellRect(std::size_t(row_), column_) : QRect();
}

QAccessible::State ListCellAccessible::state() const
{
    QAccessible::State state;
    state.selectable = true;
    state.selected = isSelected();
    auto* renderer = table_.Renderer();
    auto* list = renderer ? renderer->List() : nullptr;
    bool current = list && list->CurrentRow() == std::size_t(row_);
    state.focusable = true;
    // Every cell of the current row reports focus while the list widget has it. A cell is
    // invisible when the renderer gives it an empty rectangle.
    state.focused = current && renderer->Widget() && renderer->Widget()->hasFocus();
    state.invisible = rect().isEmpty();
    return state;
}

void* ListCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface) {
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    // No other interface, text or action included, is offered.
    return nullptr;
}

bool ListCellAccessible::isSelected() const
{
    return table_.isRowSelected(row_);
}

QList<QAccessibleInterface*> ListCellAccessible::columnHeaderCells() const
{
    auto* renderer = table_.Renderer();
    QWidget* header = renderer ? renderer->ColumnHeader(column_) : nullptr;
    // The header is the widget the renderer gives for this column; without one, the cell has no
    // header cells.
    auto* interface = header ? QAccessible::queryAccessibleInterface(header) : nullptr;
    return interface ? QList<QAccessibleInterface*> { interface } : QList<QAccessibleInterface*> {};
}

} // namespace tk::qt
