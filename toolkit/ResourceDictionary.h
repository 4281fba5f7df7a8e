// ResourceDictionary: keyed resources and implicit styles (stored under their target type's
// name), in insertion order. Lookup up the element tree is the element's job.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/Object.h"
#include "toolkit/Value.h"

namespace tk {

class Style;

/// Keyed resources and implicit styles (stored under their target type's name), in insertion order.
class ResourceDictionary : public Object {
    TK_OBJECT(ResourceDictionary, Object)
public:
    /// Adds a keyed entry; throws ArgumentError when the key is already present.
    void Add(const std::string& key, const Value& value);
    /// Adds an implicit style, keyed by its target type's name.
    void Add(const std::shared_ptr<Style>& implicitStyle);
    /// Adds or replaces.
    void Set(const std::string& key, const Value& value);
    bool ContainsKey(std::string_view key) const;
    std::optional<Value> TryGetValue(std::string_view key) const;
    /// Throws KeyNotFoundError naming the key.
    Value Get(std::string_view key) const;
    bool Remove(std::string_view key);
    std::size_t Count() const { return entries_.size(); }
    const std::vector<std::pair<std::string, Value>>& Entries() const { return entries_; }

    /// The key an implicit style for `type` is stored under.
    static std::string ImplicitStyleKey(const TypeInfo& type) { return type.Name(); }

private:
    std::vector<std::pair<std::string, Value>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

} // namespace tk
