#include "grid/ColumnStrip.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "grid/RecordGrid.h"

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
    if (placement == nullptr) {
        tk::Grid::LayoutChildren(width, height);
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
        auto column = static_cast<std::size_t>(std::max(0, GetColumn(*child)));
        bool frozen = column < placement->Frozen();
        double x = column < placement->Count() ? placement->ShownStart(column) : inner;
        double cellWidth = column < placement->Count() ? placement->Width(column) : 0;
        if (!frozen && (x + cellWidth <= edge || x >= inner || cellWidth <= 0)) {
            // Out of view: an empty box paints nothing; one already there is left alone.
            tk::Rect hidden { padding.Left + inner, padding.Top, 0, innerHeight };
            if (child->Bounds().X != hidden.X || child->Bounds().Width != 0) {
                child->Layout(hidden);
            }
            continue;
        }
        child->Layout({ padding.Left + x, padding.Top, cellWidth, innerHeight });
        if (frozen || x >= edge) {
            continue;
        }
        // Partly under the frozen columns: the cell keeps the part right of the edge, its
        // content stays where the whole cell put it.
        double cut = edge - x;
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

} // namespace grid
