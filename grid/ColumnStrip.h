// ColumnStrip: the layout of the grid's header and of each row: a grid layout whose columns,
// when the grid places them itself (wide tables, frozen columns, minimum widths), go where the
// grid's column placement says, scrolled sideways, with columns out of view left unpainted. In
// the header, a title that its cell could show whole is never cut by its order indicator.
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
    /// A header cell whose title does not fit beside its order indicator: the title takes the
    /// cell's width (as much as it needs), and the indicator, when it shows one, goes above it.
    static void FitTitle(tk::View& cell);

    tk::ObjectRef owner_;
};

} // namespace grid
