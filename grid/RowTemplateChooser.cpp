#include "grid/RowTemplateChooser.h"

#include "grid/GridRowCell.h"
#include "grid/RecordGrid.h"

namespace grid {

RowTemplateChooser::RowTemplateChooser()
{
    Shared() = tk::DataTemplate::For<GridRowCell>();
}

std::shared_ptr<tk::DataTemplate>& RowTemplateChooser::Shared()
{
    static std::shared_ptr<tk::DataTemplate> rowTemplate = tk::DataTemplate::For<GridRowCell>();
    return rowTemplate;
}

const std::shared_ptr<tk::DataTemplate>& RowTemplateChooser::SharedRowTemplate()
{
    return Shared();
}

std::shared_ptr<tk::DataTemplate> RowTemplateChooser::SelectTemplate(
    const tk::Value& record, tk::BindableObject& container)
{
    auto& rowTemplate = Shared();
    auto* list = dynamic_cast<tk::ListView*>(&container);
    auto* grid = list != nullptr ? dynamic_cast<RecordGrid*>(list->Parent()) : nullptr;
    // The grid owns the list that owns the rows: a row refers to its grid without owning it,
    // or grid and rows would keep each other alive.
    std::shared_ptr<RecordGrid> owner(std::shared_ptr<RecordGrid>(), grid);
    rowTemplate->SetValue(GridRowCell::OwnerGridProperty, tk::Value(owner));
    rowTemplate->SetValue(GridRowCell::RowItemProperty, record);
    if (grid != nullptr && grid->InternalRecords()) {
        rowTemplate->SetValue(
            GridRowCell::RowIndexProperty, tk::Value(grid->IndexOfRecord(record)));
    }
    return rowTemplate;
}

} // namespace grid
