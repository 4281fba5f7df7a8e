#include "grid/GridRowCell.h"

#include "grid/ColumnStrip.h"
#include "grid/RecordGrid.h"
#include "toolkit/Binding.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Label.h"

namespace grid {

// Declared here, where RecordGrid is complete.
const tk::BindableProperty& GridRowCell::OwnerGridProperty
    = tk::DeclareProperty<GridRowCell, std::shared_ptr<RecordGrid>>(
        "OwnerGrid", tk::OnChanged<&GridRowCell::OnOwnerGridChanged>);

GridRowCell::~GridRowCell() = default;

RecordGrid* GridRowCell::OwnerGrid() const
{
    return GetValue(OwnerGridProperty).As<std::shared_ptr<RecordGrid>>().get();
}

void GridRowCell::SetOwnerGrid(const std::shared_ptr<RecordGrid>& grid)
{
    SetValue(OwnerGridProperty, tk::Value(grid));
}

namespace {

/// Where a text cell's label puts its text: the column's cell alignment, applied by the label
/// itself so the label can fill its cell.
tk::TextAlignment TextAlignmentFor(const tk::LayoutOptions& options)
{
    switch (options.Alignment) {
    case tk::LayoutAlignment::Center:
        return tk::TextAlignment::Center;
    case tk::LayoutAlignment::End:
        return tk::TextAlignment::End;
    default:
        return tk::TextAlignment::Start;
    }
}

} // namespace

void GridRowCell::BuildRow()
{
    RecordGrid* grid = OwnerGrid();
    if (grid == nullptr) {
        return;
    }
    builtColumns_ = grid->ColumnsVersion();
    auto layout = std::make_shared<ColumnStrip>();
    layout->SetOwner(*grid);
    layout->SetRowSpacing(0);

    auto columns = grid->Columns();
    std::size_t count = columns ? columns->Count() : 0;
    std::vector<bool> textCells;
    textCells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto column = columns->At(i);
        layout->ColumnDefinitions()->Add(
            tk::Value(std::make_shared<tk::ColumnDefinition>(column->Width())));
        auto path = column->ValuePath();
        auto cell = std::make_shared<tk::ContentView>();
        textCells.push_back(!column->CellTemplate());
        if (auto cellTemplate = column->CellTemplate()) {
            cell->SetContent(std::dynamic_pointer_cast<tk::View>(cellTemplate->CreateContent()));
            // The context is the value at the path of the row's record: read from the
            // context the cell inherits, so a reused row follows the record it shows now.
            if (path) {
                cell->SetBinding(BindingContextProperty, std::make_shared<tk::Binding>(*path));
            }
        } else {
            auto label = std::make_shared<tk::Label>();
            label->SetTextColor(rowTextColor_);
            // The label takes the column's options and aligns its text the same way, so it is
            // laid out filling its cell: a row's height is fixed, and laying out a row (on every
            // scroll step) never measures text; text too long for the cell is elided when
            // painted.
            label->SetHorizontalOptions(column->CellHorizontalAlignment());
            label->SetVerticalOptions(column->CellVerticalAlignment());
            label->SetHorizontalTextAlignment(TextAlignmentFor(column->CellHorizontalAlignment()));
            label->SetVerticalTextAlignment(TextAlignmentFor(column->CellVerticalAlignment()));
            label->SetLineBreakMode(tk::LineBreakMode::WordWrap);
            // A column without a value path has nothing to show: its label stays empty.
            if (path) {
                auto text = std::make_shared<tk::Binding>(*path, tk::BindingMode::Default, nullptr,
                    tk::Value(), column->TextFormat().value_or(std::string()));
                label->SetBinding(tk::Label::TextProperty, text);
            }
            auto fontSize
                = std::make_shared<tk::Binding>(RecordGrid::FontSizeProperty.PropertyName());
            fontSize->SetSource(*grid);
            label->SetBinding(tk::Label::FontSizeProperty, fontSize);
            auto fontFamily
                = std::make_shared<tk::Binding>(RecordGrid::FontFamilyProperty.PropertyName());
            fontFamily->SetSource(*grid);
            label->SetBinding(tk::Label::FontFamilyProperty, fontFamily);
            cell->SetPadding(tk::Thickness(0));
            cell->SetBackgroundColor(rowBackground_);
            cell->SetContent(label);
        }
        layout->Children().Add(tk::Value(cell));
        tk::Grid::SetColumn(*cell, columns->IndexOf(*column));
    }
    rowLayout_ = layout;
    textCells_ = std::move(textCells);
    ApplyLines();
    RefreshRowColors();
    SetView(layout);
}

void GridRowCell::RebuildIfStale()
{
    RecordGrid* grid = OwnerGrid();
    if (grid != nullptr && builtColumns_ != grid->ColumnsVersion()) {
        BuildRow();
    }
}

void GridRowCell::ApplyLines()
{
    RecordGrid* grid = OwnerGrid();
    if (grid == nullptr || !rowLayout_) {
        return;
    }
    lookVersion_ = grid->LookVersion();
    tk::Thickness lines = grid->LineThickness();
    double horizontal = lines.HorizontalThickness() / 2;
    double vertical = lines.VerticalThickness() / 2;
    rowLayout_->SetBackgroundColor(grid->LineColor());
    rowLayout_->SetColumnSpacing(horizontal);
    rowLayout_->SetPadding(tk::Thickness(horizontal, vertical, horizontal, vertical));
}

void GridRowCell::ApplyLook()
{
    ApplyLines();
    RefreshRowColors();
}

void GridRowCell::RefreshRowColors()
{
    RecordGrid* grid = OwnerGrid();
    if (grid == nullptr) {
        return;
    }
    tk::Value selected = grid->SelectedRecord();
    tk::Value item = RowItem();
    isSelectedRow_ = selected.SameObject(item);
    tk::Value record = BindingContext();
    // A new row has no context until the list gives it its record: nothing to colour yet.
    if (record.IsEmpty()) {
        return;
    }
    // A record shown more than once takes the colours of its first row everywhere.
    std::int32_t index = grid->ColorRowOf(RowIndex(), record);
    if (index < 0) {
        return;
    }
    colourRow_ = index;
    if (grid->SelectionEnabled() && !selected.IsEmpty() && selected.SameObject(item)) {
        rowBackground_ = grid->SelectedRowColor();
    } else {
        auto backgrounds = grid->RowBackgroundColors();
        rowBackground_ = backgrounds ? backgrounds->GetColor(index, record) : tk::Color::Default();
    }
    auto texts = grid->RowTextColors();
    rowTextColor_ = texts ? texts->GetColor(index, record) : tk::Color::Default();
    ApplyRowColors(rowBackground_);
}

void GridRowCell::RefreshIfFirstRowMoved()
{
    RecordGrid* grid = OwnerGrid();
    tk::Value record = BindingContext();
    if (grid != nullptr && !record.IsEmpty()
        && grid->ColorRowOf(RowIndex(), record) != colourRow_) {
        RefreshRowColors();
    }
}

void GridRowCell::ApplyRowColors(tk::Color background)
{
    if (!rowLayout_) {
        return;
    }
    const auto& children = rowLayout_->Children().Views();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto& child = children[i];
        child->SetBackgroundColor(background);
        // Template cells keep their own text colours, even when the template is a label.
        bool textCell = i < textCells_.size() && textCells_[i];
        if (auto* cell = dynamic_cast<tk::ContentView*>(child.get()); cell != nullptr && textCell) {
            if (auto label = std::dynamic_pointer_cast<tk::Label>(cell->Content())) {
                label->SetTextColor(rowTextColor_);
            }
        }
    }
}

void GridRowCell::OnBindingContextChanged()
{
    tk::ViewCell::OnBindingContextChanged();
    // A reused cell catches up with what changed in the grid while it waited in the pool.
    RecordGrid* grid = OwnerGrid();
    if (grid != nullptr && builtColumns_ != grid->ColumnsVersion()) {
        BuildRow();
        return;
    }
    if (grid != nullptr && lookVersion_ != grid->LookVersion()) {
        ApplyLines();
    }
    RefreshRowColors();
}

void GridRowCell::OnListIndexChanged()
{
    SetRowIndex(static_cast<std::int32_t>(ListIndex()));
}

void GridRowCell::OnParentSet()
{
    tk::ViewCell::OnParentSet();
    Unsubscribe();
    RecordGrid* grid = OwnerGrid();
    if (Parent() == nullptr || grid == nullptr) {
        return;
    }
    subscribedGrid_ = tk::ObjectRef(*grid);
    selectionToken_ = grid->RecordSelected.Add([self = tk::ObjectRef(*this)](tk::Object& sender,
                                                   const tk::SelectedItemChangedEventArgs& e) {
        if (auto* cell = static_cast<GridRowCell*>(self.Get())) {
            cell->OnGridItemSelected(sender, e);
        }
    });
}

void GridRowCell::Unsubscribe()
{
    if (auto* grid = static_cast<RecordGrid*>(subscribedGrid_.Get())) {
        grid->RecordSelected.Remove(selectionToken_);
    }
    subscribedGrid_ = tk::ObjectRef();
    selectionToken_ = 0;
}

void GridRowCell::OnGridItemSelected(tk::Object&, const tk::SelectedItemChangedEventArgs& e)
{
    RecordGrid* grid = OwnerGrid();
    if (grid != nullptr && grid->SelectionEnabled()
        && (e.SelectedItem.SameObject(RowItem()) || isSelectedRow_)) {
        RefreshRowColors();
    }
}

} // namespace grid
