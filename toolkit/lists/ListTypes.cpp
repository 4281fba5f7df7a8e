/*
 * Registers the list view and cell types with the TypeRegistry, giving ViewCell the content
 * property View.
 */
#include "toolkit/lists/ListTypes.h"

#include "toolkit/TypeRegistry.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ViewCell.h"

namespace tk {

void RegisterListTypes()
{
    TypeRegistry::Register<ListView>();
    TypeRegistry::Register<Cell>();
    TypeRegistry::Register<ViewCell>("View");
}

} // namespace tk
