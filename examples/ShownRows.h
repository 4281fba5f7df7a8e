// ShownRows: what a grid shows, read back from its views: the texts of its labels, one line per
// row from the top (the header first). The examples print it and check their order with it.
#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "toolkit/VisualElement.h"
#include "toolkit/lists/Cell.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/views/Label.h"

namespace examples {

using Row = std::vector<std::string>;

namespace detail {

inline void CollectLabels(const tk::Element& element, double left, double top,
    std::vector<std::tuple<double, double, std::string>>& labels)
{
    if (const auto* visual = dynamic_cast<const tk::VisualElement*>(&element)) {
        if (!visual->IsVisible()) {
            return;
        }
        left += visual->Bounds().X;
        top += visual->Bounds().Y;
        // A label of no width (a column scrolled out of view) shows nothing.
        if (const auto* label = dynamic_cast<const tk::Label*>(visual);
            label && label->Text() && visual->Bounds().Width > 0) {
            labels.emplace_back(top, left, *label->Text());
        }
        // A list places its rows in its content, which it scrolls.
        if (const auto* list = dynamic_cast<const tk::ListView*>(visual)) {
            top -= list->ScrollY();
        }
    } else if (const auto* cell = dynamic_cast<const tk::Cell*>(&element)) {
        left += cell->RowBounds().X;
        top += cell->RowBounds().Y;
    }
    for (const auto& child : element.LogicalChildren()) {
        CollectLabels(*child, left, top, labels);
    }
}

} // namespace detail

/// The rows `view` shows where it is laid out now: labels with the same top edge form a row,
/// read from left to right.
inline std::vector<Row> ShownRows(const tk::VisualElement& view)
{
    std::vector<std::tuple<double, double, std::string>> labels;
    detail::CollectLabels(view, 0, 0, labels);
    std::sort(labels.begin(), labels.end());
    std::vector<Row> rows;
    double rowTop = -1;
    for (const auto& [top, left, text] : labels) {
        if (rows.empty() || top != rowTop) {
            rows.emplace_back();
            rowTop = top;
        }
        rows.back().push_back(text);
    }
    return rows;
}

/// The rows `view` shows once laid out in `width` x `height` (what the headless platform leaves
/// to its user).
inline std::vector<Row> ShownRows(tk::VisualElement& view, double width, double height)
{
    view.Measure(width, height);
    view.Layout({ 0, 0, width, height });
    return ShownRows(static_cast<const tk::VisualElement&>(view));
}

/// One row as text, cells separated by " | ".
inline std::string Line(const Row& row)
{
    std::string line;
    for (const auto& cell : row) {
        line += (line.empty() ? "" : " | ") + cell;
    }
    return line;
}

} // namespace examples
