#include "toolkit/IPlatform.h"

#include "toolkit/Errors.h"

namespace tk {

namespace {
std::shared_ptr<IPlatform>& Installed()
{
    static std::shared_ptr<IPlatform> platform;
    return platform;
}
} // namespace

IPlatform& Platform::Current()
{
    if (!Installed()) {
        throw InvalidOperationError("No platform is installed: call tk::Platform::Set first.");
    }
    return *Installed();
}

bool Platform::HasCurrent()
{
    return Installed() != nullptr;
}

void Platform::Set(std::shared_ptr<IPlatform> platform)
{
    Installed() = std::move(platform);
}

} // namespace tk
