// MarkupLoader: builds object trees from layout documents (XML), and the registrations that
// teach it converters, events, collections and templates of the toolkit and of libraries.
//
// A document's elements are registered types (TypeRegistry); attributes set properties by
// their registered names (attached ones as Owner.Property), property elements
// (<Grid.RowDefinitions>) assign or fill collection-valued properties, and child elements go
// to the type's content property. Attribute values are text converted for the property, or
// markup extensions: {Binding ...}, {StaticResource key}, {x:Reference name}, {x:Null},
// {x:Static Type.Member}, {x:Type Name} and registered value providers such as {OnIdiom ...}.
// x:Name registers an object in the root's name scope; event attributes are wired to handlers the
// root offers (IMarkupHandlers).
//
// Text conversion, first match wins: a converter registered here for the property, the
// property's own converter (PropertyInfo::FromText), a converter registered here for the
// property's type, the type's own TypeInfo::FromText, and for text-typed or untyped
// properties the text itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "toolkit/Event.h"
#include "toolkit/Value.h"
#include "toolkit/markup/MarkupError.h"
#include "toolkit/markup/MarkupHandler.h"

namespace tk {

class BindableProperty;

/// Builds object trees from layout documents (XML), and the registrations that teach it converters,
/// events, collections and templates of the toolkit and of libraries.
class MarkupLoader {
public:
    using FromTextFn = TypeInfo::FromTextFn;
    /// Adds one item to a collection (or to the collection an owner keeps under a name).
    using CollectionAddFn = std::function<void(Object& owner, const Value& item)>;
    /// Makes a fresh copy of a template's content each time it is called.
    using TemplateContent = std::function<std::shared_ptr<Object>()>;
    /// Makes the template object (a data template) around the content maker.
    using TemplateFactory = std::function<std::shared_ptr<Object>(TemplateContent content)>;
    /// Adds a handler that fits the event to `target`'s event.
    using EventSubscribeFn = std::function<void(Object& target, const MarkupHandler& handler)>;
    /// Turns a provider object (OnIdiom) into a value of the type of the property it is for.
    using ProvideValueFn = std::function<Value(Object& provider, const TypeInfo& targetType)>;

    /// Builds a new tree; the root element's type is created. Throws MarkupError.
    static std::shared_ptr<Object> Load(std::string_view text);
    /// As Load, and checks that the root is a T.
    template <class T> static std::shared_ptr<T> Load(std::string_view text)
    {
        auto root = Load(text);
        auto typed = std::dynamic_pointer_cast<T>(root);
        if (!typed) {
            throw MarkupError(0,
                "the document's root is a " + root->GetType().Name() + ", not a "
                    + T::StaticType().Name() + ".");
        }
        return typed;
    }

    /// Applies the document to an existing `root` (a page calling this from its constructor):
    /// the root element's type must be root's type or one of its bases. Everything the
    /// document makes is built, and every value meant for the root is converted and checked,
    /// before the root is touched, so a MarkupError thrown while building leaves the root as
    /// it was. The root is then assigned in document order; only a failure inside the root's
    /// own callbacks at that last step can leave it partly assigned, and the error says so.
    static void LoadInto(Object& root, std::string_view text);

    // [SECTION] Registration (at start-up, before documents load)

    /// Converter for every property of `type` (beats the type's own FromText).
    static void RegisterConverter(const TypeInfo& type, FromTextFn convert);
    /// Converter for one property (beats any converter of its type).
    static void RegisterConverter(const BindableProperty& property, FromTextFn convert);
    /// Converter for a property found by name on `owner` (bindable or plain). Throws
    /// ArgumentError when there is no such property.
    static void RegisterConverter(
        const TypeInfo& owner, std::string_view property, FromTextFn convert);

    /// An event that markup may wire by name, e.g. RegisterEvent("Clicked", &Button::Clicked).
    template <class T, class Args>
    static void RegisterEvent(std::string name, Event<Args> T::*event)
    {
        RegisterEvent(T::StaticType(), std::move(name), typeid(Args),
            [event](Object& target, const MarkupHandler& handler) {
                (dynamic_cast<T&>(target).*event).Add(handler.For<Args>());
            });
    }
    /// An event of `type` whose arguments are `arguments`; `subscribe` is called only with
    /// handlers that fit them.
    static void RegisterEvent(const TypeInfo& type, std::string name,
        const std::type_info& arguments, EventSubscribeFn subscribe);

    /// Objects of type T (and derived types) are collections: child elements and property
    /// elements holding them add items through `add`. tk::List is registered already.
    template <class T> static void RegisterCollection(std::function<void(T&, const Value&)> add)
    {
        RegisterCollection(
            T::StaticType(), [add = std::move(add)](Object& owner, const Value& item) {
                add(dynamic_cast<T&>(owner), item);
            });
    }
    static void RegisterCollection(const TypeInfo& type, CollectionAddFn add);

    /// A collection that T keeps under `name` without a property for it (a view's gesture
    /// recognisers): <T.name> children and, when it is T's content property, T's children
    /// are added through `add`.
    template <class T>
    static void RegisterCollectionProperty(
        std::string name, std::function<void(T&, const Value&)> add)
    {
        RegisterCollectionProperty(T::StaticType(), std::move(name),
            [add = std::move(add)](
                Object& owner, const Value& item) { add(dynamic_cast<T&>(owner), item); });
    }
    static void RegisterCollectionProperty(
        const TypeInfo& owner, std::string name, CollectionAddFn add);

    /// Elements named after `type` are templates: their one child element is not built at
    /// load but each time the template's content maker is called (it is built once at load
    /// to report its errors early). Inside, StaticResource sees the resources around the
    /// template, x:Reference the names of the document, and names go to a scope of each copy.
    static void RegisterTemplate(const TypeInfo& type, TemplateFactory make);

    /// Objects of `type` stand for a value of the property they are assigned to (or of a
    /// Setter's property): <Label.FontSize><OnIdiom Phone="12" Tablet="18"/></Label.FontSize>.
    /// Such a type can also be written as an extension with named arguments that set its
    /// properties: FontSize="{OnIdiom Phone=12, Tablet=18}".
    static void RegisterValueProvider(const TypeInfo& type, ProvideValueFn provide);

    /// A value type written as an element with text content, e.g. <Color x:Key="a">Red</Color>.
    static void RegisterValueType(std::string name, const TypeInfo& type);
    /// A value that {x:Static name} yields (checked before Type.Member conversion).
    static void RegisterStatic(std::string name, Value value);
};

/// Loads `text` into `root` (MarkupLoader::LoadInto): what a page's constructor calls.
void LoadFromMarkup(Object& root, std::string_view text);

} // namespace tk
