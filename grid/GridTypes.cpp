/*
 * Registers the grid's types with the toolkit's markup loader, once per process: RegisterGridTypes
 * hands RegisterOnce to std::call_once. RegisterOnce registers the toolkit's markup and list
 * types, then the grid's four types, a rule that adds palette entries as colours, and a factory
 * that wraps a view's content in a DataTemplate.
 */
#include "grid/GridTypes.h"

#include <mutex>

#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/RowColorPalette.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/lists/DataTemplate.h"
#include "toolkit/lists/ListTypes.h"
#include "toolkit/markup/MarkupLoader.h"
#include "toolkit/markup/MarkupTypes.h"

namespace grid {

namespace {

void RegisterOnce()
{
    tk::RegisterMarkupTypes();
    tk::RegisterListTypes();
    tk::TypeRegistry::Register<RecordGrid>();
    tk::TypeRegistry::Register<GridColumn>();
    tk::TypeRegistry::Register<ColumnList>();
    tk::TypeRegistry::Register<RowColorPalette>();
    tk::MarkupLoader::RegisterCollection<RowColorPalette>(
        [](RowColorPalette& palette, const tk::Value& color) {
            // A colour written as text is parsed; any other value must already hold a tk::Color.
            palette.Add(color.Is<std::string>() ? tk::Color::Parse(color.AsString())
                                                : color.As<tk::Color>());
        });
    // <DataTemplate> around a view: each cell of the column gets a fresh copy of it.
    tk::MarkupLoader::RegisterTemplate(
        tk::DataTemplate::StaticType(), [](tk::MarkupLoader::TemplateContent content) {
            return std::static_pointer_cast<tk::Object>(
                std::make_shared<tk::DataTemplate>(std::move(content)));
        });
}

} // namespace

void RegisterGridTypes()
{
    static std::once_flag once;
    // If RegisterOnce throws, the flag stays unset and the next call runs it again.
    std::call_once(once, &RegisterOnce);
}

} // namespace grid
