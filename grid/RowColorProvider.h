// RowColorProvider: answers the colour of the row at a position showing a record; the grid's
// RowBackgroundColors and RowTextColors settings hold one each.
#pragma once

#include <cstdint>

#include "toolkit/Color.h"
#include "toolkit/Object.h"

namespace grid {

/// Answers the colour of the row at a position showing a record; the grid's RowBackgroundColors and
/// RowTextColors settings hold one each.
class RowColorProvider : public tk::Object {
    TK_OBJECT(RowColorProvider, tk::Object)
public:
    /// The colour of row `rowIndex` (0 for the first row; callers pass no negative position)
    /// showing `record`. Called on the UI thread each time a row's colours are refreshed.
    virtual tk::Color GetColor(std::int32_t rowIndex, const tk::Value& record) const = 0;
};

} // namespace grid
