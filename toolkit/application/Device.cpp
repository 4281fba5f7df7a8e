#include "toolkit/application/Device.h"

namespace tk {

void Device::BeginInvokeOnMainThread(std::function<void()> step)
{
    Platform::Current().BeginInvokeOnMainThread(std::move(step));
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
