// RecordRows: the rows a grid shows, as its record list reads them: the records the page gave
// (never copied) seen through the grid's order, a permutation of 32-bit positions into them,
// and its filter, which keeps the positions it accepts, with an index of the records' positions
// so that a record's row is found without a scan.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "grid/RecordPositionIndex.h"
#include "grid/RecordSorter.h"
#include "grid/RowOrder.h"
#include "toolkit/List.h"

namespace grid {

/// The rows a grid shows, as its record list reads them: the records the page gave (never copied)
/// seen through the grid's order, a permutation of 32-bit positions into them.
class RecordRows : public tk::Object, public tk::Enumerable {
    TK_OBJECT(RecordRows, tk::Object)
public:
    /// A value path and whether it orders descending.
    using SortKey = std::vector<RecordSorter::Key>;

    /// The records shown from now on, in their own order (null: none), unfiltered.
    void SetRecords(std::shared_ptr<const tk::List> records);
    const std::shared_ptr<const tk::List>& Records() const { return records_; }
    /// The records changed in place: `removed` left them from `first` on and `added` records
    /// took their place. Keeps the position index in step; the order is the caller's to update.
    /// While filtered, the added records are put to the filter and the rows follow the order.
    void RecordsChanged(std::size_t first, std::span<const tk::Value> removed, std::size_t added);
    /// Notes that no record is there twice (a sort of them found no two with equal keys), until
    /// records are added: a row is then its record's first row, known without the position
    /// index. Const, as the index it tells is a lookup aid.
    void MarkDistinct() const { positions_.SetDistinct(); }
    /// Counts the changes of the records (new records, changes in place), so that what is
    /// derived from them knows when it is stale.
    std::uint64_t Generation() const { return generation_; }

    /// The order the rows show: row i shows record order[i]. Empty means the records' own
    /// order; otherwise it holds every position once.
    void SetOrder(const std::vector<std::uint32_t>& order);
    const RowOrder& Order() const { return order_; }
    RowOrder& MutableOrder() { return order_; }
    bool IsOrdered() const { return !order_.Empty(); }
    /// The keys the order is sorted by with equal keys in the records' own order, so that a
    /// record's row is found by binary search; nothing when the order is not known to be so.
    void SetSortKey(std::optional<SortKey> key) { sortKey_ = std::move(key); }

    /// Whether the record at a position is shown; it may throw only what the caller catches.
    using Filter = std::function<bool(std::uint32_t position)>;
    /// Shows only the records `accepts` takes, in the order; puts every record to it, and each
    /// record added later. Null: every record is shown.
    void SetFilter(Filter accepts)
    {
        SetFilter(std::move(accepts), [this](std::uint32_t position) { return filter_(position); });
    }
    /// As SetFilter(accepts), with `takes(position)` telling for every record now what
    /// `accepts` would, for less (the caller's own loop-friendly form of the same test).
    template <class Takes> void SetFilter(Filter accepts, Takes&& takes)
    {
        filter_ = std::move(accepts);
        accepted_.clear();
        shown_.clear();
        if (!filter_) {
            accepted_.shrink_to_fit();
            shown_.shrink_to_fit();
            return;
        }
        std::size_t count = records_ ? records_->Count() : 0;
        accepted_.resize(count);
        for (std::size_t position = 0; position < count; ++position) {
            accepted_[position] = takes(static_cast<std::uint32_t>(position)) ? 1 : 0;
        }
        RebuildShown();
    }
    /// As SetFilter with a filter that takes no record the current one does not: only the
    /// rows shown now are put to it.
    void NarrowFilter(Filter accepts)
    {
        NarrowFilter(
            std::move(accepts), [this](std::uint32_t position) { return filter_(position); });
    }
    /// As NarrowFilter(accepts), with `stays(position)` telling for a shown record what
    /// `accepts` would, for less (as for SetFilter).
    template <class Stays> void NarrowFilter(Filter accepts, Stays&& stays)
    {
        if (!filter_) {
            SetFilter(std::move(accepts));
            return;
        }
        filter_ = std::move(accepts);
        // The rows keep their order: the ones that stay move up in place.
        std::size_t kept = 0;
        for (std::uint32_t position : shown_) {
            bool stay = stays(position);
            accepted_[position] = stay ? 1 : 0;
            if (stay) {
                shown_[kept++] = position;
            }
        }
        shown_.resize(kept);
    }
    bool IsFiltered() const { return static_cast<bool>(filter_); }
    /// Whether the record at `position` of Records is shown.
    bool Shows(std::uint32_t position) const
    {
        return !filter_ || (position < accepted_.size() && accepted_[position] != 0);
    }

    std::size_t Count() const override
    {
        return filter_ ? shown_.size() : records_ ? records_->Count() : 0;
    }
    tk::Value ItemAt(std::size_t row) const override;
    const tk::Value& ItemRef(std::size_t row, tk::Value& scratch) const override;
    /// The first row showing `item`, found through the position index and the order.
    std::int32_t IndexOfItem(const tk::Value& item) const override;

    /// The position in Records of the record row `row` shows.
    std::uint32_t PositionOf(std::size_t row) const
    {
        if (filter_) {
            return shown_[row];
        }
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
    std::size_t HeapBytes() const
    {
        return order_.HeapBytes() + positions_.HeapBytes() + accepted_.capacity()
            + shown_.capacity() * sizeof(std::uint32_t);
    }

private:
    /// The rows shown while filtered: the accepted positions in the order.
    void RebuildShown();

    std::shared_ptr<const tk::List> records_;
    RowOrder order_;
    std::optional<SortKey> sortKey_;
    /// Filled as lookups need it, hence changed by const lookups.
    mutable RecordPositionIndex positions_;
    std::uint64_t generation_ = 0;
    Filter filter_;
    /// While filtered: per position of Records, whether the filter took it.
    std::vector<std::uint8_t> accepted_;
    /// While filtered: the rows, as positions of Records.
    std::vector<std::uint32_t> shown_;
};

} // namespace grid
