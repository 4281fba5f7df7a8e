/*
 * Computes every column's width and unscrolled start once, in the constructor, and answers later
 * queries from those stored arrays. Absolute and automatic columns and all spacing are subtracted
 * first. Star columns split what is left by weight, with any share under its minimum pinned to
 * that minimum. Starts then accumulate left to right, and the offset is clamped to how far the
 * content overflows the width.
 */
#include "grid/ColumnPlacement.h"

#include <algorithm>
#include <cmath>

namespace grid {

ColumnPlacement::ColumnPlacement(const std::vector<Column>& columns, double width, double spacing,
    std::size_t frozen, double offset)
    : starts_(columns.size())
    , widths_(columns.size())
    , width_(std::max(0.0, width))
    , frozen_(std::min(frozen, columns.size()))
{
    std::size_t count = columns.size();
    double edge = frozen_ > 0 && frozen_ < count ? EdgeWidth : 0;
    double fixed = count > 1 ? spacing * double(count - 1) + edge : edge;
    double stars = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& column = columns[i];
        if (column.Width.IsStar()) {
            stars += std::max(0.0, column.Width.Value());
            continue;
        }
        double natural = column.Width.IsAbsolute() ? column.Width.Value() : column.NaturalWidth;
        widths_[i] = std::max(natural, column.MinimumWidth);
        fixed += widths_[i];
    }
    // Star columns share what is left by weight; one whose share falls under its minimum
    // takes the minimum and leaves the rest to the others.
    std::vector<bool> settled(count, false);
    double left = std::max(0.0, width_ - fixed);
    bool changed = true;
    // The loop runs until a pass pins nothing, because pinning one column shrinks left and can
    // push another share under its minimum. Example: left 100, weights 1 and 3, minimums 40 and 0:
    // the share of 25 is pinned at 40, which leaves 60 for the other column.
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& column = columns[i];
            if (!column.Width.IsStar() || settled[i]) {
                continue;
            }
            double share = stars > 0 ? left * std::max(0.0, column.Width.Value()) / stars : 0;
            if (share < column.MinimumWidth) {
                settled[i] = true;
                widths_[i] = column.MinimumWidth;
                left = std::max(0.0, left - column.MinimumWidth);
                stars -= std::max(0.0, column.Width.Value());
                changed = true;
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (columns[i].Width.IsStar() && !settled[i]) {
            widths_[i] = stars > 0 ? left * std::max(0.0, columns[i].Width.Value()) / stars : 0;
        }
    }
    double x = 0;
    for (std::size_t i = 0; i < count; ++i) {
        starts_[i] = x;
        x += widths_[i] + spacing;
        if (i + 1 == frozen_ && frozen_ < count) {
            // The edge is centred in the gap between this column's end and the next start.
            // Example: width 100 at 0 with spacing 4 gives x 104, so the edge is at 103 and the
            // next column starts at 106.
            frozenEdge_ = x - spacing / 2 + EdgeWidth / 2;
            x += edge;
        }
    }
    contentWidth_ = count > 0 ? x - spacing : 0;
    maximumOffset_ = std::max(0.0, contentWidth_ - width_);
    // A NaN or infinite offset becomes 0 instead of being clamped.
    offset_ = std::isfinite(offset) ? std::clamp(offset, 0.0, maximumOffset_) : 0;
}

double ColumnPlacement::ShownStart(std::size_t i) const
{
    return i < frozen_ ? starts_[i] : starts_[i] - offset_;
}

double ColumnPlacement::OffsetShowing(std::size_t i) const
{
    if (i >= Count() || i < frozen_) {
        return offset_;
    }
    // The room right of the frozen columns, in content coordinates at the current offset.
    double roomStart = frozen_ > 0 ? frozenEdge_ + EdgeWidth / 2 : 0;
    double target = offset_;
    if (starts_[i] - target < roomStart) {
        target = starts_[i] - roomStart;
    } else if (starts_[i] + widths_[i] - target > width_) {
        // A column ending past the right side scrolls just far enough to end at the width. The
        // scroll never goes so far that its start would hide behind the frozen columns.
        target = std::min(starts_[i] - roomStart, starts_[i] + widths_[i] - width_);
    }
    return std::clamp(target, 0.0, maximumOffset_);
}

} // namespace grid
