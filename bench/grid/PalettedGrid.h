// The grid the benchmarks measure: a column per value path (titled with it) and two-colour row
// palettes for text and background, as the demo's results screen has.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "grid/RecordGrid.h"
#include "grid/RowColorPalette.h"

namespace bench {

inline std::shared_ptr<grid::RecordGrid> PalettedGrid(std::initializer_list<const char*> paths)
{
    auto grid = std::make_shared<grid::RecordGrid>();
    auto columns = std::make_shared<grid::ColumnList>();
    for (const char* path : paths) {
        auto column = std::make_shared<grid::GridColumn>();
        column->SetHeaderText(path);
        column->SetValuePath(std::string(path));
        columns->Add(tk::Value(column));
    }
    grid->SetColumns(columns);
    grid->SetRowBackgroundColors(std::make_shared<grid::RowColorPalette>(
        std::initializer_list<tk::Color> { tk::Color::White, tk::Color::WhiteSmoke }));
    grid->SetRowTextColors(std::make_shared<grid::RowColorPalette>(
        std::initializer_list<tk::Color> { tk::Color::Black, tk::Color::SlateGray }));
    return grid;
}

} // namespace bench
