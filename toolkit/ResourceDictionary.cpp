/*
 * Resources live in a vector of key/value pairs kept in insertion order, plus a hash map from each
 * key to its position in that vector. Every change keeps the two in step. Add rejects a key that
 * is already present. Set overwrites an existing entry where it stands, so the entry keeps its
 * position. Remove rebuilds the map, because erasing shifts later entries.
 */
#include "toolkit/ResourceDictionary.h"

#include "toolkit/Style.h"

namespace tk {

void ResourceDictionary::Add(const std::string& key, const Value& value)
{
    if (index_.contains(key)) {
        throw ArgumentError("An item with the same key has already been added. Key: " + key);
    }
    // The new entry's position is the current size, read before the push that makes it valid.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, value);
}

void ResourceDictionary::Add(const std::shared_ptr<Style>& implicitStyle)
{
    Add(ImplicitStyleKey(implicitStyle->TargetType()), Value(implicitStyle));
}

void ResourceDictionary::Set(const std::string& key, const Value& value)
{
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].second = value;
        return;
    }
    Add(key, value);
}

bool ResourceDictionary::ContainsKey(std::string_view key) const
{
    return index_.contains(std::string(key));
}

std::optional<Value> ResourceDictionary::TryGetValue(std::string_view key) const
{
    if (auto it = index_.find(std::string(key)); it != index_.end()) {
        return entries_[it->second].second;
    }
    return std::nullopt;
}

Value ResourceDictionary::Get(std::string_view key) const
{
    if (auto value = TryGetValue(key)) {
        return *value;
    }
    throw KeyNotFoundError(
        "The resource '" + std::string(key) + "' is not present in the dictionary.");
}

bool ResourceDictionary::Remove(std::string_view key)
{
    auto it = index_.find(std::string(key));
    if (it == index_.end()) {
        return false;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing moves every later entry down one slot, so all stored positions are rebuilt from
    // scratch, making Remove linear in Count.
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_.emplace(entries_[i].first, i);
    }
    return true;
}

} // namespace tk
