/*
 * Starts the toolkit by registering the application model's markup types and installing a
 * platform. It remembers that platform weakly, so IsInitialized can tell whether it is still the
 * current one.
 */
#include "toolkit/application/Toolkit.h"

#include "toolkit/Errors.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/application/OnIdiomValue.h"

namespace tk {

namespace {
std::weak_ptr<IPlatform>& Initialized()
{
    static std::weak_ptr<IPlatform> platform;
    return platform;
}
} // namespace

void Toolkit::Init(std::shared_ptr<IPlatform> platform)
{
    if (!platform) {
        throw ArgumentError("Toolkit::Init needs a platform.");
    }
    TypeRegistry::Register<ContentPage>("Content");
    TypeRegistry::Register<OnIdiomValue>({}, "OnIdiom");
    Initialized() = platform;
    Platform::Set(std::move(platform));
}

bool Toolkit::IsInitialized()
{
    auto platform = Initialized().lock();
    // Comparing addresses rejects a platform that something else installed after Init.
    return platform && Platform::HasCurrent() && &Platform::Current() == platform.get();
}

} // namespace tk
