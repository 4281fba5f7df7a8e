/*
 * Builds column definition collections, either from markup text through the type's text converter
 * or from a list of widths, adding one column definition per width in order.
 */
#include "toolkit/views/ColumnDefinitionCollection.h"

namespace tk {

void ColumnDefinitionCollection::DescribeType(TypeInfo& type)
{
    type.FromText = [](std::string_view text) {
        auto columns = std::make_shared<ColumnDefinitionCollection>();
        for (GridLength width : ParseLengths(text)) {
            columns->Add(std::make_shared<ColumnDefinition>(width));
        }
        return Value(columns);
    };
}

// Passes the column definition type, so the base collection rejects items of any other type.
ColumnDefinitionCollection::ColumnDefinitionCollection()
    : DefinitionCollection(ColumnDefinition::StaticType())
{
}

ColumnDefinitionCollection::ColumnDefinitionCollection(std::initializer_list<GridLength> widths)
    : ColumnDefinitionCollection()
{
    for (GridLength width : widths) {
        Add(std::make_shared<ColumnDefinition>(width));
    }
}

} // namespace tk
