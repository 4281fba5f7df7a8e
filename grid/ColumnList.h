// ColumnList: the grid's ordered list of columns. It admits only GridColumn and does not
// notify: filling a list already assigned to a grid shows on the next header rebuild.
#pragma once

#include <initializer_list>
#include <memory>

#include "grid/GridColumn.h"
#include "toolkit/List.h"

namespace grid {

/// The grid's ordered list of columns.
class ColumnList : public tk::List {
    TK_OBJECT(ColumnList, tk::List)
public:
    ColumnList() = default;
    ColumnList(std::initializer_list<std::shared_ptr<GridColumn>> columns);

    std::shared_ptr<GridColumn> At(std::size_t index) const
    {
        return (*this)[index].As<std::shared_ptr<GridColumn>>();
    }
    /// The first position holding `column`, or -1.
    std::int32_t IndexOf(const GridColumn& column) const;
    using tk::List::IndexOf;

protected:
    /// Adding or setting anything but a column throws tk::InvalidCastError.
    void InsertItem(std::size_t index, const tk::Value& item) override;
    void SetItem(std::size_t index, const tk::Value& item) override;
};

} // namespace grid
