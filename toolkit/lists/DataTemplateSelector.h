// DataTemplateSelector: chooses a template per item. It is a kind of template, so a list view's
// ItemTemplate takes either; the list asks it for the template of every row it realises.
#pragma once

#include <memory>

#include "toolkit/lists/DataTemplate.h"

namespace tk {

/// Chooses a template per item.
class DataTemplateSelector : public DataTemplate {
    TK_OBJECT(DataTemplateSelector, DataTemplate)
public:
    /// The template for `item` shown in `container` (the list view). Called on the UI thread
    /// each time a row is realised, also when a recycled cell is bound to a new item; it must
    /// return a template that is not itself a selector.
    virtual std::shared_ptr<DataTemplate> SelectTemplate(
        const Value& item, BindableObject& container)
        = 0;

    /// A selector makes no content itself: throws InvalidOperationError.
    std::shared_ptr<Object> CreateContent() override;
};

} // namespace tk
