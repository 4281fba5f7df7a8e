// ColumnPlacement: where a grid's columns go across its width when they are placed by the grid
// itself: absolute and automatic widths as given, star shares of what is left but never under
// a column's minimum, and, when they add up to more than the width, a sideways offset that
// moves every column but the frozen ones.
#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/GridLength.h"

namespace grid {

/// Where the grid places its columns across its width when it places them itself.
class ColumnPlacement {
public:
    /// One column's width setting, its minimum and, for an automatic width, what it needs.
    struct Column {
        tk::GridLength Width;
        double MinimumWidth = 0;
        double NaturalWidth = 0;
    };

    ColumnPlacement() = default;
    /// Places `columns` in `width` with `spacing` between neighbours; the first `frozen` stay
    /// in place while the others move left by `offset` (clamped to what there is to scroll).
    ColumnPlacement(const std::vector<Column>& columns, double width, double spacing,
        std::size_t frozen, double offset);

    /// Start (before scrolling) and width of column `i`, from the strip's inner left edge.
    double Start(std::size_t i) const { return starts_[i]; }
    double Width(std::size_t i) const { return widths_[i]; }
    /// Where column `i` is shown now: its start, moved by the offset unless frozen.
    double ShownStart(std::size_t i) const;
    std::size_t Count() const { return widths_.size(); }
    /// Width of all columns side by side, and how far they can move.
    double ContentWidth() const { return contentWidth_; }
    double MaximumOffset() const { return maximumOffset_; }
    double Offset() const { return offset_; }
    std::size_t Frozen() const { return frozen_; }
    /// Where the frozen columns end (0 without any): moving columns show only right of it.
    double FrozenEdge() const { return frozenEdge_; }
    /// The offset that shows column `i` whole (or its start when it is wider than the room).
    double OffsetShowing(std::size_t i) const;

    /// Extra room after the last frozen column, where the frozen edge is drawn.
    static constexpr double EdgeWidth = 2;

private:
    std::vector<double> starts_;
    std::vector<double> widths_;
    double width_ = 0;
    double contentWidth_ = 0;
    double maximumOffset_ = 0;
    double offset_ = 0;
    double frozenEdge_ = 0;
    std::size_t frozen_ = 0;
};

} // namespace grid
