// ColumnDefinitionCollection: the column definitions of a grid layout.
#pragma once

#include <initializer_list>
#include <memory>

#include "toolkit/views/ColumnDefinition.h"
#include "toolkit/views/DefinitionCollection.h"

namespace tk {

/// The column definitions of a grid layout.
class ColumnDefinitionCollection : public DefinitionCollection {
    TK_OBJECT_DESCRIBED(ColumnDefinitionCollection, DefinitionCollection)
public:
    /// Text such as "Auto, *, 40" converts to a collection of columns of those widths.
    static void DescribeType(TypeInfo& type);

    ColumnDefinitionCollection();
    /// One column definition per width, in order.
    ColumnDefinitionCollection(std::initializer_list<GridLength> widths);

    std::shared_ptr<ColumnDefinition> At(std::size_t index) const
    {
        return (*this)[index].As<std::shared_ptr<ColumnDefinition>>();
    }
};

} // namespace tk
