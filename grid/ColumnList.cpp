/*
 * Keeps the grid's column list limited to GridColumn values: every insert and replacement goes
 * through CheckColumn before reaching tk::List, and IndexOf finds a column by object identity.
 */
#include "grid/ColumnList.h"

namespace grid {

namespace {

void CheckColumn(const tk::Value& item)
{
    if (!item.Is<std::shared_ptr<GridColumn>>()) {
        item.ThrowCast(GridColumn::StaticType());
    }
}

} // namespace

ColumnList::ColumnList(std::initializer_list<std::shared_ptr<GridColumn>> columns)
{
    for (const auto& column : columns) {
        Add(tk::Value(column));
    }
}

std::int32_t ColumnList::IndexOf(const GridColumn& column) const
{
    const auto& items = Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Instances are compared, so two columns with equal settings are still told apart, and a
        // column listed twice gives its first position.
        if (items[i].Instance() == static_cast<const tk::Object*>(&column)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void ColumnList::InsertItem(std::size_t index, const tk::Value& item)
{
    CheckColumn(item);
    tk::List::InsertItem(index, item);
}

void ColumnList::SetItem(std::size_t index, const tk::Value& item)
{
    CheckColumn(item);
    tk::List::SetItem(index, item);
}

} // namespace grid
