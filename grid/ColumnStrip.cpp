/*
 * Lays out a header or row by the owning grid's ColumnPlacement when the grid gives one for the
 * inner width, and falls back to plain grid layout otherwise. Moving columns that are fully out of
 * view get an empty box at the right. Those partly under the frozen edge are trimmed while their
 * content keeps its place. In the header, FitTitle then gives a squeezed title its full width and
 * moves its marks above it.
 */
#include "grid/ColumnStrip.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "grid/RecordGrid.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"

namespace grid {

void ColumnStrip::SetOwner(RecordGrid& grid)
{
    owner_ = tk::ObjectRef(grid);
}

void ColumnStrip::LayoutChildren(double width, double height)
{
    auto* grid = static_cast<RecordGrid*>(owner_.Get());
    tk::Thickness padding = Padding();
    double inner = std::max(0.0, width - padding.HorizontalThickness());
    const ColumnPlacement* placement
        = grid != nullptr ? grid->PlacementFor(inner, ColumnSpacing()) : nullptr;
    bool header = grid != nullptr && grid->HeaderLayout().get() == this;
    // A missing owner or a null placement both take the plain grid layout.
    if (placement == nullptr) {
        tk::Grid::LayoutChildren(width, height);
        for (const auto& child : Children().Views()) {
            if (header && child->IsVisible()) {
                FitTitle(*child);
            }
        }
        return;
    }
    double innerHeight = std::max(0.0, height - padding.VerticalThickness());
    // Moving columns show right of the frozen edge only.
    double edge
        = placement->Frozen() > 0 ? placement->FrozenEdge() + ColumnPlacement::EdgeWidth / 2 : 0;
    for (const auto& child : Children().Views()) {
        if (!child->IsVisible()) {
            continue;
        }
        // A negative column number counts as 0. A column past the placement's count gets width 0,
        // so it is treated as out of view.
        auto column = static_cast<std::size_t>(std::max(0, GetColumn(*child)));
        bool frozen = column < placement->Frozen();
        double x = column < placement->Count() ? placement->ShownStart(column) : inner;
        double cellWidth = column < placement->Count() ? placement->Width(column) : 0;
        if (!frozen && (x + cellWidth <= edge || x >= inner || cellWidth <= 0)) {
            // Out of view: an empty box paints nothing; one already there is left alone.
            tk::Rect hidden { padding.Left + inner, padding.Top, 0, innerHeight };
            // Leaving an unchanged hidden box alone avoids laying the cell out again on every
            // strip layout.
            if (child->Bounds().X != hidden.X || child->Bounds().Width != 0) {
                child->Layout(hidden);
            }
            continue;
        }
        child->Layout({ padding.Left + x, padding.Top, cellWidth, innerHeight });
        if (header) {
            FitTitle(*child);
        }
        if (frozen || x >= edge) {
            continue;
        }
        // Partly under the frozen columns: the cell keeps the part right of the edge, its
        // content stays where the whole cell put it.
        double cut = edge - x;
        // Content bounds are saved before the cell shrinks and then shifted left by cut, so the
        // content stays in the same absolute place. Example: edge 50 and x 30 give cut 20: the
        // cell starts at 50, 20 narrower, and content that was at 10 moves to -10.
        std::vector<std::pair<tk::VisualElement*, tk::Rect>> parts;
        for (const auto& part : child->LogicalChildren()) {
            if (auto* visual = dynamic_cast<tk::VisualElement*>(part.get())) {
                parts.emplace_back(visual, visual->Bounds());
            }
        }
        child->Layout({ padding.Left + edge, padding.Top, cellWidth - cut, innerHeight });
        for (auto& [visual, bounds] : parts) {
            visual->Layout({ bounds.X - cut, bounds.Y, bounds.Width, bounds.Height });
        }
    }
}

void ColumnStrip::FitTitle(tk::View& cell)
{
    auto* layout = dynamic_cast<tk::Grid*>(&cell);
    if (layout == nullptr || cell.Bounds().Width <= 0) {
        return;
    }
    // The title sits in the cell's first column; the indicator and its rank after it.
    tk::View* title = nullptr;
    std::vector<tk::View*> marks;
    double marksWidth = 0;
    double marksHeight = 0;
    for (const auto& child : layout->Children().Views()) {
        if (!child->IsVisible()) {
            continue;
        }
        if (tk::Grid::GetColumn(*child) == 0) {
            title = child.get();
            continue;
        }
        auto* image = dynamic_cast<tk::Image*>(child.get());
        if (image != nullptr && !image->Source()) {
            continue; // an indicator with nothing to show needs no room
        }
        marks.push_back(child.get());
        marksWidth += child->Bounds().Width + child->Margin().HorizontalThickness();
        marksHeight = std::max(marksHeight, child->Bounds().Height);
    }
    if (title == nullptr) {
        return;
    }
    double needed = title->Measure(tk::Unbounded, tk::Unbounded).Width;
    // Only a title narrower than its unbounded measure is refit; otherwise the layout stands.
    if (needed <= title->Bounds().Width) {
        return;
    }
    tk::Thickness padding = layout->Padding();
    double room = std::max(0.0, cell.Bounds().Width - padding.HorizontalThickness());
    double roomHeight = std::max(0.0, cell.Bounds().Height - padding.VerticalThickness());
    // The title takes the width it needs, at most the inner width, then its height at that width,
    // capped to the cell.
    double titleWidth = std::min(needed, room);
    double titleHeight = std::min(roomHeight, title->Measure(titleWidth, tk::Unbounded).Height);
    constexpr double gap = 1;
    // The marks form a band one unit above the title, the band and title are centred vertically
    // together, and the marks are centred as a row.
    double marksBand = marks.empty() ? 0 : marksHeight + gap;
    double top = padding.Top + std::max(0.0, (roomHeight - titleHeight - marksBand) / 2);
    double x = padding.Left + std::max(0.0, (room - marksWidth) / 2);
    for (auto* mark : marks) {
        tk::Rect bounds = mark->Bounds();
        mark->Layout({ x + mark->Margin().Left, top, bounds.Width, bounds.Height });
        x += bounds.Width + mark->Margin().HorizontalThickness();
    }
    title->Layout(
        { padding.Left + (room - titleWidth) / 2, top + marksBand, titleWidth, titleHeight });
}

} // namespace grid
