/*
 * Forwards MarkupLoader's loading calls to DocumentBuilder and its registrations to
 * MarkupRegistry, adapting their arguments. The converter overload that takes a property name
 * resolves the property on its owner first, and the BindableProperty overload goes through it
 * using the declaring type and the property name. Templates are stored under the type's name
 * together with the type itself.
 */
#include "toolkit/markup/MarkupLoader.h"

#include "toolkit/BindableProperty.h"
#include "toolkit/markup/DocumentBuilder.h"
#include "toolkit/markup/MarkupRegistry.h"

namespace tk {

std::shared_ptr<Object> MarkupLoader::Load(std::string_view text)
{
    return DocumentBuilder::Load(text);
}

void MarkupLoader::LoadInto(Object& root, std::string_view text)
{
    DocumentBuilder::LoadInto(root, text);
}

// A free function with the same effect as MarkupLoader::LoadInto.
void LoadFromMarkup(Object& root, std::string_view text)
{
    MarkupLoader::LoadInto(root, text);
}

void MarkupLoader::RegisterConverter(const TypeInfo& type, FromTextFn convert)
{
    MarkupRegistry::AddTypeConverter(type, std::move(convert));
}

void MarkupLoader::RegisterConverter(const BindableProperty& property, FromTextFn convert)
{
    RegisterConverter(property.DeclaringType(), property.PropertyName(), std::move(convert));
}

void MarkupLoader::RegisterConverter(
    const TypeInfo& owner, std::string_view property, FromTextFn convert)
{
    // The property is resolved to its PropertyInfo so the converter is stored against it; an
    // unknown name throws at registration.
    const auto* info = owner.FindProperty(property);
    if (info == nullptr) {
        throw ArgumentError(
            "A " + owner.Name() + " has no property '" + std::string(property) + "' to convert.");
    }
    MarkupRegistry::AddPropertyConverter(*info, std::move(convert));
}

void MarkupLoader::RegisterEvent(const TypeInfo& type, std::string name,
    const std::type_info& arguments, EventSubscribeFn subscribe)
{
    // The arguments' type is kept as a pointer to its type_info, which lives for the whole
    // program, next to the subscriber.
    MarkupRegistry::AddEvent(type, std::move(name), { &arguments, std::move(subscribe) });
}

void MarkupLoader::RegisterCollection(const TypeInfo& type, CollectionAddFn add)
{
    MarkupRegistry::AddCollection(type, std::move(add));
}

void MarkupLoader::RegisterCollectionProperty(
    const TypeInfo& owner, std::string name, CollectionAddFn add)
{
    MarkupRegistry::AddCollectionProperty(owner, std::move(name), std::move(add));
}

void MarkupLoader::RegisterTemplate(const TypeInfo& type, TemplateFactory make)
{
    // Keyed by the type's name, which is how document elements name templates.
    MarkupRegistry::AddTemplate(type.Name(), { &type, std::move(make) });
}

void MarkupLoader::RegisterValueProvider(const TypeInfo& type, ProvideValueFn provide)
{
    MarkupRegistry::AddValueProvider(type, std::move(provide));
}

void MarkupLoader::RegisterValueType(std::string name, const TypeInfo& type)
{
    MarkupRegistry::AddValueType(std::move(name), type);
}

void MarkupLoader::RegisterStatic(std::string name, Value value)
{
    MarkupRegistry::AddStatic(std::move(name), std::move(value));
}

} // namespace tk
