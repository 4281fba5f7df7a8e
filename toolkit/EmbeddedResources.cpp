/*
 * Looks up named byte blocks in a module's ordered map. Find returns a pointer into the map or
 * null, and Get turns a miss into a KeyNotFoundError naming the module and the resource.
 */
#include "toolkit/EmbeddedResources.h"

#include "toolkit/Errors.h"

namespace tk {

ResourceModule::ResourceModule(std::string name,
    std::initializer_list<std::pair<const std::string, std::span<const unsigned char>>> entries)
    : name_(std::move(name))
    , entries_(entries)
{
}

const std::span<const unsigned char>* ResourceModule::Find(std::string_view resourceName) const
{
    // The transparent comparator lets a string_view search without building a string.
    auto it = entries_.find(resourceName);
    return it == entries_.end() ? nullptr : &it->second;
}

std::span<const unsigned char> EmbeddedResources::Get(
    const ResourceModule& module, std::string_view name)
{
    if (const auto* bytes = module.Find(name)) {
        return *bytes;
    }
    throw KeyNotFoundError("The module '" + module.Name() + "' has no embedded resource named '"
        + std::string(name) + "'.");
}

std::string EmbeddedResources::GetText(const ResourceModule& module, std::string_view name)
{
    auto bytes = Get(module, name);
    // Copies the bytes unchanged, with no encoding check.
    return { reinterpret_cast<const char*>(bytes.data()), bytes.size() };
}

} // namespace tk
