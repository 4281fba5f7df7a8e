// DocumentBuilder: the engine behind MarkupLoader; builds one layout document into objects
// (a new tree, or the content of an existing root).
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/Object.h"

namespace tk {

class DocumentBuilder {
public:
    static std::shared_ptr<Object> Load(std::string_view text);
    static void LoadInto(Object& root, std::string_view text);
};

} // namespace tk
