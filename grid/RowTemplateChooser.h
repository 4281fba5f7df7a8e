// RowTemplateChooser: the template chooser the grid gives its record list. Every row gets a
// GridRowCell preset with its grid, its record and the record's position.
#pragma once

#include <memory>

#include "toolkit/lists/DataTemplateSelector.h"

namespace grid {

class RowTemplateChooser : public tk::DataTemplateSelector {
    TK_OBJECT(RowTemplateChooser, tk::DataTemplateSelector)
public:
    /// Makes a new shared row template (replacing the one made by an earlier chooser).
    RowTemplateChooser();

    /// The shared row template, preset with the grid that owns `container` (a record list),
    /// `record` and its position in InternalRecords. In any other container the row gets no
    /// grid and stays empty.
    std::shared_ptr<tk::DataTemplate> SelectTemplate(
        const tk::Value& record, tk::BindableObject& container) override;

    /// The one row template of the process (a DataTemplate for GridRowCell).
    static const std::shared_ptr<tk::DataTemplate>& SharedRowTemplate();

private:
    static std::shared_ptr<tk::DataTemplate>& Shared();
};

} // namespace grid
