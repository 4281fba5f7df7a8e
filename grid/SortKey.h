// SortKey: one key of the grid's order, a column position and its direction. Plain data, so
// that a source which orders records itself (a database query) can read the grid's keys.
#pragma once

#include <cstdint>

#include "grid/SortOrder.h"

namespace grid {

/// One key of the grid's order: a column position and its direction.
struct SortKey {
    std::int32_t ColumnIndex = 0;
    SortOrder Order = SortOrder::Ascending;
    bool operator==(const SortKey&) const = default;
};

} // namespace grid
