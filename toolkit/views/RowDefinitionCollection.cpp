/*
 * Builds row definition collections from markup text or from a list of heights, each height
 * becoming a new row in order.
 */
#include "toolkit/views/RowDefinitionCollection.h"

namespace tk {

void RowDefinitionCollection::DescribeType(TypeInfo& type)
{
    type.FromText = [](std::string_view text) {
        auto rows = std::make_shared<RowDefinitionCollection>();
        for (GridLength height : ParseLengths(text)) {
            // Each parsed length gets its own new RowDefinition.
            rows->Add(std::make_shared<RowDefinition>(height));
        }
        return Value(rows);
    };
}

RowDefinitionCollection::RowDefinitionCollection()
    : DefinitionCollection(RowDefinition::StaticType())
{
}

RowDefinitionCollection::RowDefinitionCollection(std::initializer_list<GridLength> heights)
    : RowDefinitionCollection()
{
    for (GridLength height : heights) {
        Add(std::make_shared<RowDefinition>(height));
    }
}

} // namespace tk
