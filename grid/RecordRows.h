// RecordRows: the rows a grid shows, as its record list reads them: the records the page gave
// (never copied) seen through the grid's order, a permutation of 32-bit positions into them,
// with an index of the records' positions so that a record's row is found without a scan.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "grid/RecordPositionIndex.h"
#include "grid/RowOrder.h"
#include "toolkit/List.h"

namespace grid {

class RecordRows : public tk::Object, public tk::Enumerable {
    TK_OBJECT(RecordRows, tk::Object)
public:
    /// A value path and whether it orders descending.
    using SortKey = std::pair<std::string, bool>;

    /// The records shown from now on, in their own order (null: none).
    void SetRecords(std::shared_ptr<const tk::List> records);
    const std::shared_ptr<const tk::List>& Records() const { return records_; }
    /// The records changed in place: `removed` left them from `first` on and `added` records
    /// took their place. Keeps the position index in step; the order is the caller's to update.
    void RecordsChanged(std::size_t first, std::span<const tk::Value> removed, std::size_t added)
    {
        positions_.Changed(first, removed, added);
    }

    /// The order the rows show: row i shows record order[i]. Empty means the records' own
    /// order; otherwise it holds every position once.
    void SetOrder(const std::vector<std::uint32_t>& order);
    const RowOrder& Order() const { return order_; }
    RowOrder& MutableOrder() { return order_; }
    bool IsOrdered() const { return !order_.Empty(); }
    /// The key the order is sorted by with equal keys in the records' own order, so that a
    /// record's row is found by binary search; nothing when the order is not known to be so.
    void SetSortKey(std::optional<SortKey> key) { sortKey_ = std::move(key); }

    std::size_t Count() const override { return records_ ? records_->Count() : 0; }
    tk::Value ItemAt(std::size_t row) const override;
    const tk::Value& ItemRef(std::size_t row, tk::Value& scratch) const override;
    /// The first row showing `item`, found through the position index and the order.
    std::int32_t IndexOfItem(const tk::Value& item) const override;

    /// The position in Records of the record row `row` shows.
    std::uint32_t PositionOf(std::size_t row) const
    {
        return order_.Empty() ? static_cast<std::uint32_t>(row) : order_.At(row);
    }
    /// The row that shows the record at `position` of Records, or -1.
    std::int32_t RowOf(std::uint32_t position) const;
    /// The first row showing the record that row `row` shows: `row` unless the record is shown
    /// more than once. Copies of a record keep the records' own order among themselves in every
    /// order the grid makes (their keys are equal and sorts keep ties), so the first copy's
    /// position gives the first row.
    std::int32_t FirstRowOf(std::size_t row) const;
    /// The first position of `record` in Records, or -1; `hintRow`: a row that probably shows it.
    std::int32_t PositionOfRecord(
        const tk::Value& record, std::optional<std::size_t> hintRow = {}) const;

    /// The records in row order, as a new list.
    std::shared_ptr<tk::List> ToList() const;

    /// Heap bytes the rows hold beyond the records themselves.
    std::size_t HeapBytes() const { return order_.HeapBytes() + positions_.HeapBytes(); }

private:
    std::shared_ptr<const tk::List> records_;
    RowOrder order_;
    std::optional<SortKey> sortKey_;
    /// Filled as lookups need it, hence changed by const lookups.
    mutable RecordPositionIndex positions_;
};

} // namespace grid
