// RecordRows: the rows a grid shows, as its record list reads them: the records the page gave
// (never copied) seen through the grid's order, a permutation of 32-bit positions into them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "grid/RowOrder.h"
#include "toolkit/List.h"

namespace grid {

class RecordRows : public tk::Object, public tk::Enumerable {
    TK_OBJECT(RecordRows, tk::Object)
public:
    /// The records shown from now on, in their own order (null: none).
    void SetRecords(std::shared_ptr<const tk::List> records);
    const std::shared_ptr<const tk::List>& Records() const { return records_; }

    /// The order the rows show: row i shows record order[i]. Empty means the records' own
    /// order; otherwise it holds every position once.
    void SetOrder(const std::vector<std::uint32_t>& order);
    const RowOrder& Order() const { return order_; }
    RowOrder& MutableOrder() { return order_; }
    bool IsOrdered() const { return !order_.Empty(); }

    std::size_t Count() const override { return records_ ? records_->Count() : 0; }
    tk::Value ItemAt(std::size_t row) const override;

    /// The position in Records of the record row `row` shows.
    std::uint32_t PositionOf(std::size_t row) const
    {
        return order_.Empty() ? static_cast<std::uint32_t>(row) : order_.At(row);
    }
    /// The row that shows the record at `position` of Records, or -1.
    std::int32_t RowOf(std::uint32_t position) const;

    /// The records in row order, as a new list.
    std::shared_ptr<tk::List> ToList() const;

    /// Heap bytes the rows hold beyond the records themselves.
    std::size_t HeapBytes() const { return order_.HeapBytes(); }

private:
    std::shared_ptr<const tk::List> records_;
    RowOrder order_;
};

} // namespace grid
