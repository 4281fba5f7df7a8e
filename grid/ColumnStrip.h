// ColumnStrip: the layout of the grid's header and of each row: a grid layout whose columns,
// when the grid places them itself (wide tables, frozen columns, minimum widths), go where the
// grid's column placement says, scrolled sideways, with columns out of view left unpainted.
#pragma once

#include "toolkit/views/Grid.h"

namespace grid {

class RecordGrid;

/// The layout of the header and of each row, following the grid's column placement.
class ColumnStrip : public tk::Grid {
    TK_OBJECT(ColumnStrip, tk::Grid)
public:
    ColumnStrip() = default;
    /// The grid whose placement this strip follows; it does not keep the grid alive.
    void SetOwner(RecordGrid& grid);

protected:
    void LayoutChildren(double width, double height) override;

private:
    tk::ObjectRef owner_;
};

} // namespace grid
