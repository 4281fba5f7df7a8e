// Layout documents: the loader builds a tree or refuses the document with the toolkit's error,
// with every type the app's results document may use registered.
#include "fuzz/FuzzTargets.h"

#include "app/AppTypes.h"
#include "toolkit/Errors.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/markup/MarkupLoader.h"

namespace fuzz {

void RunMarkup(std::string_view input)
{
    static const auto platform = [] {
        auto installed = tk::HeadlessPlatform::Install();
        demo::RegisterAppTypes();
        return installed;
    }();
    Check(platform != nullptr, "the platform is installed");
    try {
        Check(tk::MarkupLoader::Load(input) != nullptr, "a loaded document has a root");
    } catch (const tk::Error&) {
    }
}

} // namespace fuzz
