#include "toolkit/IPlatform.h"

#include <atomic>
#include <mutex>

#include "toolkit/Errors.h"

namespace tk {

namespace {
/// The installed platform. The UI thread reads it through a plain pointer, at no cost; a worker
/// thread that posts to it holds a reference taken under the lock, so a platform replaced or
/// removed meanwhile stays alive until the worker is done with it.
struct Installation {
    std::mutex Mutex;
    std::shared_ptr<IPlatform> Owner;
    std::atomic<IPlatform*> Current { nullptr };
};

Installation& Installed()
{
    static Installation installation;
    return installation;
}
} // namespace

void IPlatform::WaitFor(const std::function<void()>& work)
{
    work();
}

namespace {
std::string& ProcessClipboard()
{
    static std::string text;
    return text;
}
} // namespace

void IPlatform::SetClipboardText(const std::string& text)
{
    ProcessClipboard() = text;
}

std::string IPlatform::ClipboardText() const
{
    return ProcessClipboard();
}

void IPlatform::Announce(const std::string&)
{
}

IPlatform& Platform::Current()
{
    auto* platform = Installed().Current.load(std::memory_order_acquire);
    if (platform == nullptr) {
        throw InvalidOperationError("No platform is installed: call tk::Platform::Set first.");
    }
    return *platform;
}

bool Platform::HasCurrent()
{
    return Installed().Current.load(std::memory_order_acquire) != nullptr;
}

std::shared_ptr<IPlatform> Platform::Held()
{
    auto& installed = Installed();
    std::lock_guard lock(installed.Mutex);
    return installed.Owner;
}

void Platform::Set(std::shared_ptr<IPlatform> platform)
{
    auto& installed = Installed();
    {
        std::lock_guard lock(installed.Mutex);
        installed.Current.store(platform.get(), std::memory_order_release);
        installed.Owner.swap(platform);
    }
    // The platform replaced, if this was its last holder, goes outside the lock: its teardown
    // may post or wait on workers that take the lock.
    platform.reset();
}

void Platform::WaitFor(const std::function<void()>& work)
{
    // Held for the wait: the platform must outlive its own loop even if it is replaced meanwhile.
    if (auto platform = Held()) {
        platform->WaitFor(work);
    } else {
        work();
    }
}

void Platform::Announce(const std::string& text)
{
    if (auto platform = Held()) {
        platform->Announce(text);
    }
}

} // namespace tk
