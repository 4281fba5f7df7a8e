// Application: the running application object: its main page, its resources (consulted after
// every element tree) and the start / sleep / resume notifications of its life cycle.
#pragma once

#include <memory>

#include "toolkit/Element.h"
#include "toolkit/application/Page.h"

namespace tk {

/// The running application object: its main page, its resources (consulted after every element
/// tree) and the start / sleep / resume notifications of its life cycle.
class Application : public Element {
    TK_OBJECT(Application, Element)
public:
    /// Makes this object the current application and hooks its resources into element
    /// resource lookup. The host keeps the application alive for the life of the process.
    Application();
    ~Application() override;

    /// The running application, or null when none exists. UI thread only.
    static Application* Current();
    /// Makes `application` the current one (null: none).
    static void SetCurrent(Application* application);

    /// The page the application shows, or null.
    const std::shared_ptr<Page>& MainPage() const { return mainPage_; }
    /// Replaces the main page: adopts `page`, presents it through the platform (when one is
    /// installed), then the old page disappears and is released and the new one appears.
    void SetMainPage(std::shared_ptr<Page> page);

    /// Called by the platform when the application starts, goes to the background and comes
    /// back; each runs the matching virtual.
    void SendStart() { OnStart(); }
    void SendSleep() { OnSleep(); }
    void SendResume() { OnResume(); }

protected:
    virtual void OnStart() { }
    virtual void OnSleep() { }
    virtual void OnResume() { }

    /// The main page was adopted by another container: the application shows nothing.
    void ReleaseChild(Element& child) override;

private:
    static std::optional<Value> FindApplicationResource(std::string_view key);

    std::shared_ptr<Page> mainPage_;
};

} // namespace tk
