#include "toolkit/application/Application.h"

#include "toolkit/IPlatform.h"
#include "toolkit/ResourceDictionary.h"

namespace tk {

namespace {
// An ObjectRef, not a pointer: it is valid from the first line of the constructor and reads
// null once the application is gone.
ObjectRef& CurrentRef()
{
    static ObjectRef current;
    return current;
}
} // namespace

Application::Application()
{
    SetCurrent(this);
    Element::SetApplicationResourceLookup(&Application::FindApplicationResource);
}

Application::~Application()
{
    if (Current() == this) {
        SetCurrent(nullptr);
    }
}

Application* Application::Current()
{
    return static_cast<Application*>(CurrentRef().Get());
}

void Application::SetCurrent(Application* application)
{
    CurrentRef() = application != nullptr ? ObjectRef(*application) : ObjectRef();
}

std::optional<Value> Application::FindApplicationResource(std::string_view key)
{
    auto* application = Current();
    if (application == nullptr || !application->HasResources()) {
        return std::nullopt;
    }
    return application->Resources()->TryGetValue(key);
}

void Application::SetMainPage(std::shared_ptr<Page> page)
{
    if (page == mainPage_) {
        return;
    }
    // Keep the old page alive until it has been told it disappeared; the reference dies at
    // the end of this function, so nothing of the application model holds it afterwards.
    auto old = std::move(mainPage_);
    mainPage_ = page;
    if (old) {
        RemoveLogicalChild(*old);
    }
    if (page) {
        AddLogicalChild(page);
    }
    if (Platform::HasCurrent()) {
        Platform::Current().PresentMainPage(page);
    }
    if (old) {
        old->SendDisappearing();
    }
    if (page) {
        page->SendAppearing();
    }
}

void Application::ReleaseChild(Element& child)
{
    if (mainPage_.get() == &child) {
        SetMainPage(nullptr);
    } else {
        Element::ReleaseChild(child);
    }
}

} // namespace tk
