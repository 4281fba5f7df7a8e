/*
 * Implements the image sources: text converts to a file source, a resource source is checked when
 * made, and each kind reads its encoded bytes on demand, from a file or from the module's embedded
 * resources.
 */
#include "toolkit/ImageSource.h"

#include <fstream>
#include <iterator>

#include "toolkit/Text.h"
#include "toolkit/Value.h"

namespace tk {

void ImageSource::DescribeType(TypeInfo& type)
{
    type.FromText = [](std::string_view text) -> Value {
        auto file = Text::Trim(text);
        // Blank or whitespace-only text gives an empty value rather than a source with no file
        // name.
        if (file.empty()) {
            return {};
        }
        return Value(FromFile(std::string(file)));
    };
}

std::shared_ptr<ImageSource> ImageSource::FromFile(std::string file)
{
    return std::make_shared<FileImageSource>(std::move(file));
}

std::shared_ptr<ImageSource> ImageSource::FromResource(
    std::string resource, const ResourceModule& module)
{
    // The result is discarded; the lookup runs so that a missing resource throws now rather than
    // at the first load.
    EmbeddedResources::Get(module, resource);
    return std::make_shared<ResourceImageSource>(std::move(resource), module);
}

FileImageSource::FileImageSource(std::string file)
    : file_(std::move(file))
{
}

std::vector<unsigned char> FileImageSource::LoadBytes() const
{
    std::ifstream stream(file_, std::ios::binary);
    if (!stream) {
        throw ArgumentError("The image file '" + file_ + "' cannot be opened.");
    }
    return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
}

ResourceImageSource::ResourceImageSource(std::string resource, const ResourceModule& module)
    : resource_(std::move(resource))
    , module_(&module)
{
}

std::vector<unsigned char> ResourceImageSource::LoadBytes() const
{
    auto bytes = EmbeddedResources::Get(*module_, resource_);
    return { bytes.begin(), bytes.end() };
}

} // namespace tk
