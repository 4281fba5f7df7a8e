// MarkupRegistry: the loader's process-wide tables (converters, events, collections,
// templates, value providers, value types, statics), filled through MarkupLoader's Register
// functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "toolkit/markup/MarkupLoader.h"

namespace tk {

class MarkupRegistry {
public:
    struct EventEntry {
        const std::type_info* Arguments = nullptr;
        MarkupLoader::EventSubscribeFn Subscribe;
    };
    struct TemplateEntry {
        const TypeInfo* Type = nullptr;
        MarkupLoader::TemplateFactory Make;
    };

    static void AddTypeConverter(const TypeInfo& type, MarkupLoader::FromTextFn convert);
    static void AddPropertyConverter(
        const PropertyInfo& property, MarkupLoader::FromTextFn convert);
    static void AddEvent(const TypeInfo& type, std::string name, EventEntry entry);
    static void AddCollection(const TypeInfo& type, MarkupLoader::CollectionAddFn add);
    static void AddCollectionProperty(
        const TypeInfo& owner, std::string name, MarkupLoader::CollectionAddFn add);
    static void AddTemplate(std::string name, TemplateEntry entry);
    static void AddValueProvider(const TypeInfo& type, MarkupLoader::ProvideValueFn provide);
    static void AddValueType(std::string name, const TypeInfo& type);
    static void AddStatic(std::string name, Value value);

    /// The converter for exactly this type, or an empty function.
    static MarkupLoader::FromTextFn FindTypeConverter(const TypeInfo& type);
    static MarkupLoader::FromTextFn FindPropertyConverter(const PropertyInfo& property);
    /// Searches `type` and its bases.
    static std::optional<EventEntry> FindEvent(const TypeInfo& type, std::string_view name);
    /// Searches `type` and its bases.
    static MarkupLoader::CollectionAddFn FindCollection(const TypeInfo& type);
    /// Searches `owner` and its bases.
    static MarkupLoader::CollectionAddFn FindCollectionProperty(
        const TypeInfo& owner, std::string_view name);
    static std::optional<TemplateEntry> FindTemplate(std::string_view name);
    /// Searches `type` and its bases.
    static MarkupLoader::ProvideValueFn FindValueProvider(const TypeInfo& type);
    static const TypeInfo* FindValueType(std::string_view name);
    static std::optional<Value> FindStatic(std::string_view name);
};

} // namespace tk
