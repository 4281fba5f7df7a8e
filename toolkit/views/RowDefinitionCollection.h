// RowDefinitionCollection: the row definitions of a grid layout.
#pragma once

#include <initializer_list>
#include <memory>

#include "toolkit/views/DefinitionCollection.h"
#include "toolkit/views/RowDefinition.h"

namespace tk {

/// The row definitions of a grid layout.
class RowDefinitionCollection : public DefinitionCollection {
    TK_OBJECT_DESCRIBED(RowDefinitionCollection, DefinitionCollection)
public:
    /// Text such as "Auto, *, 40" converts to a collection of rows of those heights.
    static void DescribeType(TypeInfo& type);

    RowDefinitionCollection();
    /// One row definition per height, in order.
    RowDefinitionCollection(std::initializer_list<GridLength> heights);

    std::shared_ptr<RowDefinition> At(std::size_t index) const
    {
        return (*this)[index].As<std::shared_ptr<RowDefinition>>();
    }
};

} // namespace tk
