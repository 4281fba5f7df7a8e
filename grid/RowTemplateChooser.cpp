#include "grid/RowTemplateChooser.h"

#include "grid/GridRowCell.h"
#include "grid/RecordGrid.h"

namespace grid {

RowTemplateChooser::RowTemplateChooser()
    : rowTemplate_(tk::DataTemplate::For<GridRowCell>())
{
}

std::shared_ptr<tk::DataTemplate> RowTemplateChooser::SelectTemplate(
    const tk::Value& record, tk::BindableObject& container)
{
    auto* list = dynamic_cast<tk::ListView*>(&container);
    auto* grid = list != nullptr ? dynamic_cast<RecordGrid*>(list->Parent()) : nullptr;
    // The grid owns the list that owns the rows: a row refers to its grid without owning it,
    // or grid and rows would keep each other alive.
    std::shared_ptr<RecordGrid> owner(std::shared_ptr<RecordGrid>(), grid);
    rowTemplate_->SetValue(GridRowCell::OwnerGridProperty, tk::Value(owner));
    rowTemplate_->SetValue(GridRowCell::RowItemProperty, record);
    return rowTemplate_;
}

} // namespace grid
