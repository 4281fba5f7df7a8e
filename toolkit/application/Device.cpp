#include "toolkit/application/Device.h"

#include "toolkit/Errors.h"

namespace tk {

void Device::BeginInvokeOnMainThread(std::function<void()> step)
{
    // Called from worker threads: the platform is held, not read through Current().
    auto platform = Platform::Held();
    if (!platform) {
        throw InvalidOperationError("No platform is installed: call tk::Platform::Set first.");
    }
    platform->BeginInvokeOnMainThread(std::move(step));
}

void Device::StartTimer(std::chrono::milliseconds interval, std::function<bool()> tick)
{
    Platform::Current().StartTimer(interval, std::move(tick));
}

TargetIdiom Device::Idiom()
{
    return Platform::HasCurrent() ? Platform::Current().Idiom() : TargetIdiom::Unsupported;
}

} // namespace tk
