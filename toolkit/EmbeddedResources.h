// Resources compiled into a module (see cmake/EmbedResources.cmake): named byte blocks
// looked up by module and name.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tk {

/// The resources of one code module, built once by generated code and never changed.
class ResourceModule {
public:
    ResourceModule(std::string name,
        std::initializer_list<std::pair<const std::string, std::span<const unsigned char>>>
            entries);

    const std::string& Name() const { return name_; }
    /// The bytes of the resource, or nullptr when the module has none of that name.
    const std::span<const unsigned char>* Find(std::string_view resourceName) const;

private:
    std::string name_;
    std::map<std::string, std::span<const unsigned char>, std::less<>> entries_;
};

/// The resources compiled into modules with rgk_embed_resources, looked up by module and name.
class EmbeddedResources {
public:
    /// The bytes of a resource; throws KeyNotFoundError naming module and resource.
    static std::span<const unsigned char> Get(const ResourceModule& module, std::string_view name);
    static std::string GetText(const ResourceModule& module, std::string_view name);
};

} // namespace tk

/// The resource module generated for `name` by rgk_embed_resources(... MODULE name ...).
#define RGK_RESOURCE_MODULE(name) RgkResourceModule_##name()
/// Declares the generated accessor of a module's resources; place at namespace scope.
#define RGK_DECLARE_RESOURCE_MODULE(name) const ::tk::ResourceModule& RgkResourceModule_##name()
