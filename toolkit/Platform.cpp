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

void Platform::WaitFor(const std::function<void()>& work)
{
    // Held for the wait: the platform must outlive its own loop even if it is replaced meanwhile.
    if (auto platform = Installed()) {
        platform->WaitFor(work);
    } else {
        work();
    }
}

void Platform::Announce(const std::string& text)
{
    if (auto platform = Installed()) {
        platform->Announce(text);
    }
}

} // namespace tk
