// Makes the grid known to markup: RecordGrid, GridColumn, ColumnList and RowColorPalette by
// name, palettes filled with colours, and data templates for cell templates.
#pragma once

namespace grid {

/// Registers the toolkit's markup types (tk::RegisterMarkupTypes, the list view's types) and
/// the grid's own. Call it at start-up, before a document that places a grid loads; safe to
/// call more than once. SortSpec needs no registration: its type converts text such as "-2".
void RegisterGridTypes();

} // namespace grid
