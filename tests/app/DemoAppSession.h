// The demo app on the headless platform for one test: fresh process-wide state, a platform and
// a DemoApplication talking to a given service address, and the undoing of all of it; and a
// lookup of the views it shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/DemoApplication.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "app/SignInState.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace demo::testing {

/// Every element of type T below `root` (depth first, in order), `root` included.
template <class T> std::vector<T*> FindAll(tk::Element& root)
{
    std::vector<T*> found;
    if (auto* typed = dynamic_cast<T*>(&root)) {
        found.push_back(typed);
    }
    for (const auto& child : root.LogicalChildren()) {
        auto below = FindAll<T>(*child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

class DemoAppSession {
protected:
    /// Clears the query and sign-in state and starts the app against `serviceUrl`.
    void StartApp(const std::string& serviceUrl)
    {
        ServiceAddress::Set(serviceUrl);
        platform = tk::HeadlessPlatform::Install();
        RegisterAppTypes();
        QueryState::QueryText.reset();
        QueryState::QueryNumber = 0;
        QueryState::FilterSwitchOn = false;
        QueryState::HighlightLatched = false;
        SignInState::SignedInName.reset();
        application = std::make_shared<DemoApplication>();
    }
    /// Releases the app and every process-wide hook it set.
    void EndApp()
    {
        application.reset();
        tk::Application::SetCurrent(nullptr);
        tk::UnhandledException::SetHandler(nullptr);
        tk::Platform::Set(nullptr);
        ServiceAddress::Set("");
    }

    /// The alerts shown so far as "title|message".
    std::vector<std::string> AlertTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& alert : platform->Alerts()) {
            texts.push_back(alert.Title + "|" + alert.Message);
        }
        return texts;
    }

    std::shared_ptr<tk::HeadlessPlatform> platform;
    std::shared_ptr<DemoApplication> application;
};

} // namespace demo::testing
