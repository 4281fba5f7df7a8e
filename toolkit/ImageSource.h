// Image sources: where an image's bytes come from (an embedded resource of a module, or a
// file name). Decoding is the platform's job.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/EmbeddedResources.h"
#include "toolkit/Object.h"

namespace tk {

/// Where an image's bytes come from; the base of the image sources.
class ImageSource : public Object {
    TK_OBJECT_DESCRIBED(ImageSource, Object)
public:
    /// Text converts to a file image source (the text names an image file).
    static void DescribeType(TypeInfo& type);

    static std::shared_ptr<ImageSource> FromFile(std::string file);
    /// Throws KeyNotFoundError when the module has no such resource.
    static std::shared_ptr<ImageSource> FromResource(
        std::string resource, const ResourceModule& module);

    /// The encoded image (PNG, ...). Throws an Error when it cannot be read.
    virtual std::vector<unsigned char> LoadBytes() const = 0;
    /// A short description for diagnostics ("file:arrow.png", "resource:grid/arrow.png").
    virtual std::string Describe() const = 0;
};

/// An image read from a file, by name.
class FileImageSource : public ImageSource {
    TK_OBJECT(FileImageSource, ImageSource)
public:
    explicit FileImageSource(std::string file);
    const std::string& File() const { return file_; }
    std::vector<unsigned char> LoadBytes() const override;
    std::string Describe() const override { return "file:" + file_; }

private:
    std::string file_;
};

/// An image embedded as a resource of a module.
class ResourceImageSource : public ImageSource {
    TK_OBJECT(ResourceImageSource, ImageSource)
public:
    ResourceImageSource(std::string resource, const ResourceModule& module);
    const std::string& Resource() const { return resource_; }
    const ResourceModule& Module() const { return *module_; }
    std::vector<unsigned char> LoadBytes() const override;
    std::string Describe() const override
    {
        return "resource:" + module_->Name() + "/" + resource_;
    }

private:
    std::string resource_;
    const ResourceModule* module_;
};

} // namespace tk
