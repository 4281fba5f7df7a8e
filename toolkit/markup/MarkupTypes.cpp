/*
 * Fills the markup loader's name tables with the toolkit's types in four steps, run once through
 * std::call_once. The first step covers value-literal types, collections, formatted text and
 * gestures. The second covers view types and their events, and the third covers list types, the
 * DataTemplate factory and list events. The last registers pages and the OnIdiom value provider.
 * Each step uses MarkupLoader's Register functions alongside TypeRegistry::Register.
 */
#include "toolkit/markup/MarkupTypes.h"

#include <cstdint>
#include <mutex>

#include "toolkit/Color.h"
#include "toolkit/FormattedString.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/GridLength.h"
#include "toolkit/LayoutOptions.h"
#include "toolkit/List.h"
#include "toolkit/ObservableCollection.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/Span.h"
#include "toolkit/Thickness.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/View.h"
#include "toolkit/VisualElement.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/application/OnIdiomValue.h"
#include "toolkit/lists/DataTemplate.h"
#include "toolkit/lists/ListTypes.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/markup/MarkupLoader.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Picker.h"
#include "toolkit/views/Switch.h"
#include "toolkit/views/ViewTypes.h"

namespace tk {

namespace {

void RegisterCoreTypes()
{
    // Value literals such as <Color x:Key="accent">#336699</Color> or <x:Double>12</x:Double>.
    MarkupLoader::RegisterValueType("Color", TypeOf<Color>());
    MarkupLoader::RegisterValueType("Thickness", TypeOf<Thickness>());
    MarkupLoader::RegisterValueType("GridLength", TypeOf<GridLength>());
    MarkupLoader::RegisterValueType("LayoutOptions", TypeOf<LayoutOptions>());
    MarkupLoader::RegisterValueType("String", TypeOf<std::string>());
    MarkupLoader::RegisterValueType("Double", TypeOf<double>());
    MarkupLoader::RegisterValueType("Int32", TypeOf<std::int32_t>());
    MarkupLoader::RegisterValueType("Int64", TypeOf<std::int64_t>());
    MarkupLoader::RegisterValueType("Boolean", TypeOf<bool>());

    // All three collection types are registered with TypeRegistry, but only List gets an add
    // function here. Each child element of a List is appended through List::Add.
    TypeRegistry::Register<ResourceDictionary>();
    TypeRegistry::Register<List>();
    TypeRegistry::Register<ObservableCollection>();
    MarkupLoader::RegisterCollection<List>([](List& list, const Value& item) { list.Add(item); });

    TypeRegistry::Register<FormattedString>("Spans");
    TypeRegistry::Register<Span>("Text");
    MarkupLoader::RegisterCollectionProperty<FormattedString>(
        "Spans", [](FormattedString& text, const Value& span) {
            // Each child element's value is taken as a shared_ptr<Span> and appended, so spans
            // keep their document order.
            text.Spans.push_back(span.As<std::shared_ptr<Span>>());
        });

    TypeRegistry::Register<TapGestureRecognizer>();
    MarkupLoader::RegisterEvent("Tapped", &TapGestureRecognizer::Tapped);
    MarkupLoader::RegisterCollectionProperty<View>(
        "GestureRecognizers", [](View& view, const Value& recognizer) {
            // Each recognizer element under GestureRecognizers is attached through
            // AddGestureRecognizer.
            view.AddGestureRecognizer(recognizer.As<std::shared_ptr<GestureRecognizer>>());
        });
    MarkupLoader::RegisterEvent("SizeChanged", &VisualElement::SizeChanged);
}

void RegisterViewEvents()
{
    // The view types are registered first, then the names of their events.
    RegisterViewTypes();
    MarkupLoader::RegisterEvent("Clicked", &Button::Clicked);
    MarkupLoader::RegisterEvent("Pressed", &Button::Pressed);
    MarkupLoader::RegisterEvent("Released", &Button::Released);
    MarkupLoader::RegisterEvent("TextChanged", &Entry::TextChanged);
    MarkupLoader::RegisterEvent("Completed", &Entry::Completed);
    MarkupLoader::RegisterEvent("Toggled", &Switch::Toggled);
    MarkupLoader::RegisterEvent("SelectedIndexChanged", &Picker::SelectedIndexChanged);
}

void RegisterListEvents()
{
    RegisterListTypes();
    // <DataTemplate> holds one element, built anew for every row that needs content.
    MarkupLoader::RegisterTemplate(
        DataTemplate::StaticType(), [](MarkupLoader::TemplateContent content) {
            // Each template element becomes a DataTemplate that owns the captured content. Rows
            // are built from that content later, not here.
            return std::make_shared<DataTemplate>(std::move(content));
        });
    MarkupLoader::RegisterEvent("ItemSelected", &ListView::ItemSelected);
    MarkupLoader::RegisterEvent("ItemTapped", &ListView::ItemTapped);
    MarkupLoader::RegisterEvent("Refreshing", &ListView::Refreshing);
    MarkupLoader::RegisterEvent("Appearing", &Cell::Appearing);
    MarkupLoader::RegisterEvent("Disappearing", &Cell::Disappearing);
}

void RegisterApplicationTypes()
{
    // The same registrations as Toolkit::Init, so documents load before (or without) it.
    TypeRegistry::Register<ContentPage>("Content");
    TypeRegistry::Register<OnIdiomValue>({}, "OnIdiom");
    MarkupLoader::RegisterValueProvider(
        OnIdiomValue::StaticType(), [](Object& provider, const TypeInfo& type) {
            // The reference dynamic_cast throws std::bad_cast if the provider is not an
            // OnIdiomValue. Because FindValueProvider walks bases, a type derived from
            // OnIdiomValue also reaches this function.
            return dynamic_cast<OnIdiomValue&>(provider).ProvideValue(type);
        });
    MarkupLoader::RegisterEvent("Appearing", &Page::Appearing);
    MarkupLoader::RegisterEvent("Disappearing", &Page::Disappearing);
}

} // namespace

void RegisterMarkupTypes()
{
    static std::once_flag once;
    // Concurrent callers block until the first call finishes, and later calls do nothing. If a
    // step throws, the flag stays unset and the next call runs all four steps again.
    std::call_once(once, [] {
        RegisterCoreTypes();
        RegisterViewEvents();
        RegisterListEvents();
        RegisterApplicationTypes();
    });
}

} // namespace tk
