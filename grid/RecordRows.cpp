/*
 * Maps rows to positions in the shared record list and back: a row goes through the order, or
 * while filtered through shown_, the accepted positions in that order. Every change to the records
 * bumps generation_ and keeps the position index and the accepted flags in step, and shown_ must
 * be rebuilt whenever accepted_ or order_ changes. A record's row is found as its first position
 * from the index, then that position's row from RowOf.
 */
#include "grid/RecordRows.h"

#include <algorithm>

#include "grid/RecordSorter.h"

namespace grid {

void RecordRows::SetRecords(std::shared_ptr<const tk::List> records)
{
    records_ = std::move(records);
    // Old orders and sort keys name positions of the previous list, so they are dropped with it.
    ++generation_;
    order_.Clear();
    sortKey_.reset();
    positions_.Reset(records_);
    SetFilter(nullptr);
}

void RecordRows::RecordsChanged(
    std::size_t first, std::span<const tk::Value> removed, std::size_t added)
{
    ++generation_;
    positions_.Changed(first, removed, added);
    if (!filter_) {
        return;
    }
    // accepted_ is spliced exactly as the list was: for first 3, one removed and two added, one
    // flag goes, two zeros go in at 3, and the filter then judges positions 3 and 4.
    auto at = accepted_.begin() + static_cast<std::ptrdiff_t>(first);
    at = accepted_.erase(at, at + static_cast<std::ptrdiff_t>(removed.size()));
    at = accepted_.insert(at, added, 0);
    for (std::size_t i = 0; i < added; ++i) {
        at[static_cast<std::ptrdiff_t>(i)] = filter_(static_cast<std::uint32_t>(first + i)) ? 1 : 0;
    }
    RebuildShown();
}

void RecordRows::SetOrder(const std::vector<std::uint32_t>& order)
{
    order_.Assign(order);
    sortKey_.reset();
    // Unfiltered rows read order_ directly; only the filtered rows are derived from it.
    if (filter_) {
        RebuildShown();
    }
}

void RecordRows::RebuildShown()
{
    shown_.clear();
    // With no order the positions are pushed in ascending order, which RowOf relies on for its
    // binary search.
    if (order_.Empty()) {
        for (std::size_t position = 0; position < accepted_.size(); ++position) {
            if (accepted_[position] != 0) {
                shown_.push_back(static_cast<std::uint32_t>(position));
            }
        }
        return;
    }
    order_.ForEach([this](std::uint32_t position) {
        if (accepted_[position] != 0) {
            shown_.push_back(position);
        }
    });
}

tk::Value RecordRows::ItemAt(std::size_t row) const
{
    if (!records_) {
        throw tk::IndexOutOfRangeError("The grid has no records.");
    }
    return records_->ItemAt(PositionOf(row));
}

const tk::Value& RecordRows::ItemRef(std::size_t row, tk::Value&) const
{
    if (!records_) {
        throw tk::IndexOutOfRangeError("The grid has no records.");
    }
    return (*records_)[PositionOf(row)];
}

std::int32_t RecordRows::IndexOfItem(const tk::Value& item) const
{
    std::int32_t position = PositionOfRecord(item);
    // A record that is hidden or unknown gives -1.
    return position < 0 ? -1 : RowOf(static_cast<std::uint32_t>(position));
}

std::int32_t RecordRows::RowOf(std::uint32_t position) const
{
    if (filter_) {
        if (!Shows(position)) {
            return -1;
        }
        // Unordered rows keep the records' own order, so the positions shown ascend.
        auto row = order_.Empty() ? std::lower_bound(shown_.begin(), shown_.end(), position)
                                  : std::find(shown_.begin(), shown_.end(), position);
        return static_cast<std::int32_t>(row - shown_.begin());
    }
    // Unfiltered, a position past the records has no row.
    if (position >= Count()) {
        return -1;
    }
    if (order_.Empty()) {
        return static_cast<std::int32_t>(position);
    }
    if (sortKey_) {
        try {
            // The binary search assumes the keys still sort as the order does, so its answer
            // counts only when that row really holds the position.
            std::size_t row = RecordSorter::RowFor(*records_, order_, position, *sortKey_);
            if (row < order_.Size() && order_.At(row) == position) {
                return static_cast<std::int32_t>(row);
            }
        } catch (const tk::Error&) {
            // Keys that no longer compare (changed in place): the scan below still finds it.
        }
    }
    // Linear scan of the order, used when no sort key is known or the search missed.
    return static_cast<std::int32_t>(order_.Find(position));
}

std::int32_t RecordRows::FirstRowOf(std::size_t row) const
{
    std::uint32_t position = PositionOf(row);
    std::int32_t first = positions_.IndexOf((*records_)[position], position);
    // The record's own position is the hint; when it is already the first copy, the row is its
    // first row.
    if (first < 0 || static_cast<std::uint32_t>(first) == position) {
        return static_cast<std::int32_t>(row);
    }
    return RowOf(static_cast<std::uint32_t>(first));
}

std::int32_t RecordRows::PositionOfRecord(
    const tk::Value& record, std::optional<std::size_t> hintRow) const
{
    // PositionOf needs a row below Count, so an out-of-range hint is ignored.
    if (hintRow && *hintRow < Count()) {
        return positions_.IndexOf(record, PositionOf(*hintRow));
    }
    return positions_.IndexOf(record);
}

std::shared_ptr<tk::List> RecordRows::ToList() const
{
    if (!records_) {
        return std::make_shared<tk::List>();
    }
    const auto& items = records_->Items();
    if (filter_) {
        std::vector<tk::Value> rows;
        rows.reserve(shown_.size());
        for (std::uint32_t position : shown_) {
            rows.push_back(items[position]);
        }
        return std::make_shared<tk::List>(std::move(rows));
    }
    if (order_.Empty()) {
        return std::make_shared<tk::List>(records_->Items());
    }
    std::vector<tk::Value> rows;
    rows.reserve(order_.Size());
    order_.ForEach([&](std::uint32_t position) { rows.push_back(items[position]); });
    return std::make_shared<tk::List>(std::move(rows));
}

} // namespace grid
