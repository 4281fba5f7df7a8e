#include "grid/RecordRows.h"

#include "grid/RecordSorter.h"

namespace grid {

void RecordRows::SetRecords(std::shared_ptr<const tk::List> records)
{
    records_ = std::move(records);
    order_.Clear();
    sortKey_.reset();
    positions_.Reset(records_);
}

void RecordRows::SetOrder(const std::vector<std::uint32_t>& order)
{
    order_.Assign(order);
    sortKey_.reset();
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
    return position < 0 ? -1 : RowOf(static_cast<std::uint32_t>(position));
}

std::int32_t RecordRows::RowOf(std::uint32_t position) const
{
    if (position >= Count()) {
        return -1;
    }
    if (order_.Empty()) {
        return static_cast<std::int32_t>(position);
    }
    if (sortKey_) {
        try {
            std::size_t row = RecordSorter::RowFor(
                *records_, order_, position, sortKey_->first, sortKey_->second);
            if (row < order_.Size() && order_.At(row) == position) {
                return static_cast<std::int32_t>(row);
            }
        } catch (const tk::Error&) {
            // Keys that no longer compare (changed in place): the scan below still finds it.
        }
    }
    return static_cast<std::int32_t>(order_.Find(position));
}

std::int32_t RecordRows::FirstRowOf(std::size_t row) const
{
    std::uint32_t position = PositionOf(row);
    std::int32_t first = positions_.IndexOf((*records_)[position], position);
    if (first < 0 || static_cast<std::uint32_t>(first) == position) {
        return static_cast<std::int32_t>(row);
    }
    return RowOf(static_cast<std::uint32_t>(first));
}

std::int32_t RecordRows::PositionOfRecord(
    const tk::Value& record, std::optional<std::size_t> hintRow) const
{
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
    if (order_.Empty()) {
        return std::make_shared<tk::List>(records_->Items());
    }
    const auto& items = records_->Items();
    std::vector<tk::Value> rows;
    rows.reserve(order_.Size());
    order_.ForEach([&](std::uint32_t position) { rows.push_back(items[position]); });
    return std::make_shared<tk::List>(std::move(rows));
}

} // namespace grid
