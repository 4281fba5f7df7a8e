/*
 * Implements the type descriptor's lookups, each following the base_ chain upward from the type. A
 * type therefore sees its bases' properties and indexer unless it defines its own under the same
 * name.
 */
#include "toolkit/TypeInfo.h"

#include "toolkit/Value.h"

namespace tk {

TypeInfo::TypeInfo(std::string name, StorageKind storage, const TypeInfo* base)
    : name_(std::move(name))
    , storage_(storage)
    , base_(base)
{
}

bool TypeInfo::IsAssignableFrom(const TypeInfo& other) const
{
    // Any accepts every type, including ones whose base chain never reaches it.
    if (this == &Any()) {
        return true;
    }
    for (const TypeInfo* type = &other; type != nullptr; type = type->base_) {
        if (type == this) {
            return true;
        }
    }
    return false;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view name) const
{
    for (const TypeInfo* type = this; type != nullptr; type = type->base_) {
        auto it = type->properties_.find(name);
        if (it != type->properties_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

// The name is copied before the property is moved, so the key is never read from a moved-from
// object. A second property with the same name replaces the first.
void TypeInfo::AddProperty(PropertyInfo property)
{
    std::string name = property.Name;
    properties_.insert_or_assign(std::move(name), std::move(property));
}

const IndexerInfo* TypeInfo::Indexer() const
{
    for (const TypeInfo* type = this; type != nullptr; type = type->base_) {
        if (type->indexer_) {
            return type->indexer_.get();
        }
    }
    return nullptr;
}

void TypeInfo::SetIndexer(IndexerInfo indexer)
{
    // Replacing an indexer destroys the earlier one, so pointers returned by Indexer() for it
    // dangle.
    indexer_ = std::make_unique<IndexerInfo>(std::move(indexer));
}

const TypeInfo& TypeInfo::Any()
{
    // Allocated once and never deleted, so the reference stays valid even during static
    // destruction.
    static TypeInfo& info = []() -> TypeInfo& {
        auto* type = new TypeInfo("object", StorageKind::Shared);
        return *type;
    }();
    return info;
}

} // namespace tk
