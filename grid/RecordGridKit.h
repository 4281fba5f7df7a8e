// The grid library's public header: everything a program that shows records in a grid includes
// (the grid, its columns, palettes and sort specs, and the registration for markup).
#pragma once

#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/GridTypes.h"
#include "grid/RecordGrid.h"
#include "grid/RowColorPalette.h"
#include "grid/RowColorProvider.h"
#include "grid/SortOrder.h"
#include "grid/SortSpec.h"
