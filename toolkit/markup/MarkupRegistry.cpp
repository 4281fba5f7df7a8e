/*
 * Keeps the markup loader's lookup tables in one function-local static guarded by a single mutex.
 * Each Add method inserts or replaces an entry under that lock, and each Find method reads under
 * it and returns a copy. Keys are TypeInfo or PropertyInfo addresses, (type, name) pairs, or
 * names. Lookups for events, collections, collection properties and value providers walk the
 * Base() chain, so an entry on a base type serves its derived types. Type converters, property
 * converters, templates, value types and statics match only exactly. A miss returns an empty
 * function, nullopt or null.
 */
#include "toolkit/markup/MarkupRegistry.h"

#include <map>
#include <mutex>
#include <utility>

namespace tk {

namespace {

// The single Lock serialises every map, so an Add on one table blocks Finds on all the others.
// std::less<> lets the name-keyed maps be searched with a string_view without building a string.
struct Tables {
    std::mutex Lock;
    std::map<const TypeInfo*, MarkupLoader::FromTextFn> TypeConverters;
    std::map<const PropertyInfo*, MarkupLoader::FromTextFn> PropertyConverters;
    // Events are keyed by owning type and event name, so the same name can be registered on
    // unrelated types without one replacing the other.
    std::map<std::pair<const TypeInfo*, std::string>, MarkupRegistry::EventEntry, std::less<>>
        Events;
    std::map<const TypeInfo*, MarkupLoader::CollectionAddFn> Collections;
    std::map<std::pair<const TypeInfo*, std::string>, MarkupLoader::CollectionAddFn, std::less<>>
        CollectionProperties;
    std::map<std::string, MarkupRegistry::TemplateEntry, std::less<>> Templates;
    std::map<const TypeInfo*, MarkupLoader::ProvideValueFn> ValueProviders;
    std::map<std::string, const TypeInfo*, std::less<>> ValueTypes;
    std::map<std::string, Value, std::less<>> Statics;
};

// The static is built on first use, and its initialisation is thread-safe, so a registration made
// from another static initialiser still finds the tables constructed.
Tables& Get()
{
    static Tables tables;
    return tables;
}

// Returns a copy of the entry, or a value-initialised mapped_type on a miss (an empty function for
// the function maps). The caller must already hold Lock.
template <class Map, class Key>
auto FindIn(const Map& map, const Key& key) -> typename Map::mapped_type
{
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type {} : it->second;
}

/// Looks `name` up on `type` and then on each base.
template <class Map>
auto FindOnChain(const Map& map, const TypeInfo& type, std::string_view name)
    -> std::optional<typename Map::mapped_type>
{
    // The walk starts at the type itself, and the first match wins, so an entry on a derived type
    // shadows one with the same name on a base.
    for (const TypeInfo* t = &type; t != nullptr; t = t->Base()) {
        // The pair key holds a std::string, so each level of the chain builds one from the view
        // before searching.
        auto it = map.find(std::pair<const TypeInfo*, std::string>(t, std::string(name)));
        if (it != map.end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

} // namespace

void MarkupRegistry::AddTypeConverter(const TypeInfo& type, MarkupLoader::FromTextFn convert)
{
    std::lock_guard guard(Get().Lock);
    // insert_or_assign means registering the same type again replaces the earlier converter rather
    // than keeping the first.
    Get().TypeConverters.insert_or_assign(&type, std::move(convert));
}

void MarkupRegistry::AddPropertyConverter(
    const PropertyInfo& property, MarkupLoader::FromTextFn convert)
{
    std::lock_guard guard(Get().Lock);
    Get().PropertyConverters.insert_or_assign(&property, std::move(convert));
}

void MarkupRegistry::AddEvent(const TypeInfo& type, std::string name, EventEntry entry)
{
    std::lock_guard guard(Get().Lock);
    Get().Events.insert_or_assign({ &type, std::move(name) }, std::move(entry));
}

void MarkupRegistry::AddCollection(const TypeInfo& type, MarkupLoader::CollectionAddFn add)
{
    std::lock_guard guard(Get().Lock);
    Get().Collections.insert_or_assign(&type, std::move(add));
}

void MarkupRegistry::AddCollectionProperty(
    const TypeInfo& owner, std::string name, MarkupLoader::CollectionAddFn add)
{
    std::lock_guard guard(Get().Lock);
    Get().CollectionProperties.insert_or_assign({ &owner, std::move(name) }, std::move(add));
}

void MarkupRegistry::AddTemplate(std::string name, TemplateEntry entry)
{
    std::lock_guard guard(Get().Lock);
    Get().Templates.insert_or_assign(std::move(name), std::move(entry));
}

void MarkupRegistry::AddValueProvider(const TypeInfo& type, MarkupLoader::ProvideValueFn provide)
{
    std::lock_guard guard(Get().Lock);
    Get().ValueProviders.insert_or_assign(&type, std::move(provide));
}

void MarkupRegistry::AddValueType(std::string name, const TypeInfo& type)
{
    std::lock_guard guard(Get().Lock);
    Get().ValueTypes.insert_or_assign(std::move(name), &type);
}

void MarkupRegistry::AddStatic(std::string name, Value value)
{
    std::lock_guard guard(Get().Lock);
    Get().Statics.insert_or_assign(std::move(name), std::move(value));
}

MarkupLoader::FromTextFn MarkupRegistry::FindTypeConverter(const TypeInfo& type)
{
    std::lock_guard guard(Get().Lock);
    // Only an exact match counts here; a converter registered on a base type is not found for a
    // derived type.
    return FindIn(Get().TypeConverters, &type);
}

MarkupLoader::FromTextFn MarkupRegistry::FindPropertyConverter(const PropertyInfo& property)
{
    std::lock_guard guard(Get().Lock);
    return FindIn(Get().PropertyConverters, &property);
}

std::optional<MarkupRegistry::EventEntry> MarkupRegistry::FindEvent(
    const TypeInfo& type, std::string_view name)
{
    std::lock_guard guard(Get().Lock);
    return FindOnChain(Get().Events, type, name);
}

MarkupLoader::CollectionAddFn MarkupRegistry::FindCollection(const TypeInfo& type)
{
    std::lock_guard guard(Get().Lock);
    for (const TypeInfo* t = &type; t != nullptr; t = t->Base()) {
        // FindIn yields an empty function for a type with no entry, which tests false, so the loop
        // moves on to the base.
        if (auto add = FindIn(Get().Collections, t)) {
            return add;
        }
    }
    return {};
}

MarkupLoader::CollectionAddFn MarkupRegistry::FindCollectionProperty(
    const TypeInfo& owner, std::string_view name)
{
    std::lock_guard guard(Get().Lock);
    // value_or(nullptr) turns "not found anywhere on the chain" into an empty function, matching
    // FindCollection's result on a miss.
    return FindOnChain(Get().CollectionProperties, owner, name).value_or(nullptr);
}

std::optional<MarkupRegistry::TemplateEntry> MarkupRegistry::FindTemplate(std::string_view name)
{
    std::lock_guard guard(Get().Lock);
    auto it = Get().Templates.find(name);
    // The entry is copied out while the lock is held, so the caller never touches the map after
    // the guard is released.
    return it == Get().Templates.end() ? std::nullopt : std::optional(it->second);
}

MarkupLoader::ProvideValueFn MarkupRegistry::FindValueProvider(const TypeInfo& type)
{
    std::lock_guard guard(Get().Lock);
    for (const TypeInfo* t = &type; t != nullptr; t = t->Base()) {
        if (auto provide = FindIn(Get().ValueProviders, t)) {
            return provide;
        }
    }
    return {};
}

const TypeInfo* MarkupRegistry::FindValueType(std::string_view name)
{
    std::lock_guard guard(Get().Lock);
    auto it = Get().ValueTypes.find(name);
    // An unknown name yields nullptr rather than an empty optional.
    return it == Get().ValueTypes.end() ? nullptr : it->second;
}

std::optional<Value> MarkupRegistry::FindStatic(std::string_view name)
{
    std::lock_guard guard(Get().Lock);
    auto it = Get().Statics.find(name);
    return it == Get().Statics.end() ? std::nullopt : std::optional(it->second);
}

} // namespace tk
