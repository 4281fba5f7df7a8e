// SortSpec: which column orders the grid's rows and in which order. Compared by value;
// markup text such as "-2" converts to a spec through SortSpecParser.
#pragma once

#include <cstdint>
#include <memory>

#include "grid/SortOrder.h"
#include "toolkit/Value.h"

namespace grid {

/// Which column orders the grid's rows and in which order.
class SortSpec : public tk::Object {
    TK_OBJECT_DESCRIBED(SortSpec, tk::Object)
public:
    /// Equality by column and order, the text form, the markup converter and the two
    /// properties ColumnIndex and Order.
    static void DescribeType(tk::TypeInfo& type);

    SortSpec() = default;
    SortSpec(std::int32_t columnIndex, SortOrder order);

    /// A spec from a signed column number: the magnitude is the column, a negative sign means
    /// descending. Throws tk::OverflowError for the most negative 32-bit integer.
    static std::shared_ptr<SortSpec> FromSignedIndex(std::int32_t signedIndex);

    std::int32_t ColumnIndex() const { return columnIndex_; }
    void SetColumnIndex(std::int32_t columnIndex) { columnIndex_ = columnIndex; }
    SortOrder Order() const { return order_; }
    void SetOrder(SortOrder order) { order_ = order; }

    bool operator==(const SortSpec& other) const
    {
        return columnIndex_ == other.columnIndex_ && order_ == other.order_;
    }

private:
    std::int32_t columnIndex_ = 0;
    SortOrder order_ = SortOrder::None;
};

} // namespace grid
