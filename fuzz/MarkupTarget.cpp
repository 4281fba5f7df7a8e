// Layout documents: the loader builds a tree or refuses the document with a markup error
// (which names where the document is wrong), with every type the app's results document may
// use registered. Any other exception leaving the loader is a finding.
#include "fuzz/FuzzTargets.h"

#include "app/AppTypes.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/markup/MarkupError.h"
#include "toolkit/markup/MarkupLoader.h"

#include <exception>
#include <string>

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
    } catch (const tk::MarkupError&) {
    } catch (const std::exception& error) {
        Check(false,
            std::string("a refused document is refused with a markup error, not: ") + error.what());
    }
}

} // namespace fuzz
