#include "grid/RecordRows.h"

namespace grid {

void RecordRows::SetRecords(std::shared_ptr<const tk::List> records)
{
    records_ = std::move(records);
    order_.Clear();
}

void RecordRows::SetOrder(const std::vector<std::uint32_t>& order)
{
    order_.Assign(order);
}

tk::Value RecordRows::ItemAt(std::size_t row) const
{
    if (!records_) {
        throw tk::IndexOutOfRangeError("The grid has no records.");
    }
    return records_->ItemAt(PositionOf(row));
}

std::int32_t RecordRows::RowOf(std::uint32_t position) const
{
    if (order_.Empty()) {
        return position < Count() ? static_cast<std::int32_t>(position) : -1;
    }
    return static_cast<std::int32_t>(order_.Find(position));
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
