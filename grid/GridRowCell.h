// GridRowCell: the list cell that shows one record as a row of the grid: one cell per column,
// lines drawn by spacing over a line-coloured background, coloured by the row's position and
// by the selection.
#pragma once

#include <vector>

#include <cstdint>
#include <memory>

#include "toolkit/Color.h"
#include "toolkit/Property.h"
#include "toolkit/lists/SelectedItemChangedEventArgs.h"
#include "toolkit/lists/ViewCell.h"
#include "toolkit/views/Grid.h"

namespace grid {

class RecordGrid;

class GridRowCell : public tk::ViewCell {
    TK_OBJECT(GridRowCell, tk::ViewCell)

    void OnOwnerGridChanged() { BuildRow(); }
    void OnRowChanged() { RefreshRowColors(); }

public:
    /// The grid the row belongs to; setting it builds the row. The grid owns the list that
    /// owns this cell, so the reference does not keep the grid alive (see RowTemplateChooser).
    static const tk::BindableProperty& OwnerGridProperty;

    GridRowCell() = default;
    ~GridRowCell() override;

    RecordGrid* OwnerGrid() const;
    void SetOwnerGrid(const std::shared_ptr<RecordGrid>& grid);
    /// The row's position, which the record list tells the cell; changing it repaints the row
    /// (the colours use it).
    TK_PROPERTY(std::int32_t, RowIndex, tk::OnChanged<&GridRowCell::OnRowChanged>);
    /// The record the row shows; changing it repaints the row.
    TK_PROPERTY(tk::Value, RowItem, tk::OnChanged<&GridRowCell::OnRowChanged>);

    /// Lays the row out anew from the grid's columns and line settings.
    void BuildRow();
    /// Recomputes the row's colours from its position and the selection.
    void RefreshRowColors();
    /// Recomputes the row's colours when the first row showing its record is no longer the one
    /// it was coloured by (a copy of the record elsewhere came, left or moved).
    void RefreshIfFirstRowMoved();
    /// Takes the grid's current look: lines (colour, thickness) and colours.
    void ApplyLook();
    /// Builds the row again when the grid's columns changed since it was built.
    void RebuildIfStale();
    /// Paints every cell of the row with `background` and the row's text colour.
    void ApplyRowColors(tk::Color background);

    /// The row's layout (null until the row is built).
    const std::shared_ptr<tk::Grid>& RowLayout() const { return rowLayout_; }
    tk::Color RowBackground() const { return rowBackground_; }
    tk::Color RowTextColor() const { return rowTextColor_; }

protected:
    void OnBindingContextChanged() override;
    void OnParentSet() override;
    void OnListIndexChanged() override;

private:
    void OnGridItemSelected(tk::Object& sender, const tk::SelectedItemChangedEventArgs& e);
    void Unsubscribe();
    void ApplyLines();

    std::shared_ptr<tk::Grid> rowLayout_;
    /// Per cell of rowLayout_, in order: true for the default text cells (not templates).
    std::vector<bool> textCells_;
    // Unset until the row is coloured: views fall back to their own colours, never to clear.
    tk::Color rowBackground_ = tk::Color::Default();
    tk::Color rowTextColor_ = tk::Color::Default();
    bool isSelectedRow_ = false;
    /// The row whose palette colours the row took (the first row showing its record), or -1.
    std::int32_t colourRow_ = -1;
    /// The grid's column and look generations this row was built and lined with.
    std::uint64_t builtColumns_ = 0;
    std::uint64_t lookVersion_ = 0;
    /// The grid whose RecordSelected this cell listens to, and the subscription.
    tk::ObjectRef subscribedGrid_;
    tk::EventToken selectionToken_ = 0;
};

} // namespace grid
