// RowTemplateChooser: the template chooser a grid gives its record list. Every row gets a
// GridRowCell preset with its grid and its record; the list tells the row its position. Each
// chooser has its own row template, so the rows of two grids never share a cell pool.
#pragma once

#include <memory>

#include "toolkit/lists/DataTemplateSelector.h"

namespace grid {

class RowTemplateChooser : public tk::DataTemplateSelector {
    TK_OBJECT(RowTemplateChooser, tk::DataTemplateSelector)
public:
    RowTemplateChooser();

    /// This chooser's row template, preset with the grid that owns `container` (a record list)
    /// and `record`. In any other container the row gets no grid and stays empty.
    std::shared_ptr<tk::DataTemplate> SelectTemplate(
        const tk::Value& record, tk::BindableObject& container) override;

    /// The row template (a DataTemplate for GridRowCell) this chooser hands out.
    const std::shared_ptr<tk::DataTemplate>& RowTemplate() const { return rowTemplate_; }

private:
    std::shared_ptr<tk::DataTemplate> rowTemplate_;
};

} // namespace grid
