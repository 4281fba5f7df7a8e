#include "grid/RecordRows.h"

#include <algorithm>

namespace grid {

void RecordRows::SetRecords(std::shared_ptr<const tk::List> records)
{
    records_ = std::move(records);
    order_.clear();
    order_.shrink_to_fit();
}

void RecordRows::SetOrder(std::vector<std::uint32_t> order)
{
    order_ = std::move(order);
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
    if (order_.empty()) {
        return position < Count() ? static_cast<std::int32_t>(position) : -1;
    }
    auto found = std::find(order_.begin(), order_.end(), position);
    return found == order_.end() ? -1 : static_cast<std::int32_t>(found - order_.begin());
}

std::shared_ptr<tk::List> RecordRows::ToList() const
{
    if (!records_) {
        return std::make_shared<tk::List>();
    }
    if (order_.empty()) {
        return std::make_shared<tk::List>(records_->Items());
    }
    const auto& items = records_->Items();
    std::vector<tk::Value> rows;
    rows.reserve(order_.size());
    for (std::uint32_t position : order_) {
        rows.push_back(items[position]);
    }
    return std::make_shared<tk::List>(std::move(rows));
}

} // namespace grid
