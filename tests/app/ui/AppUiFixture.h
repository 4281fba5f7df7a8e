// A fixture for the app's screens on the headless platform, against canned answers of a
// loopback fixture server: a fresh platform, application and query state for every test.
#pragma once

#include "app/AppTypes.h"
#include "app/DataService.h"
#include "app/DemoApplication.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "app/SignInExchange.h"
#include "app/SignInState.h"
#include "tests/app/FixtureServer.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/views/Button.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

/// A canned data answer in the service's form: the anti-hijacking prefix, then the array.
inline std::string DataAnswer(const std::string& array)
{
    return ")]}',\n" + array;
}

class AppUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceAddress::Set(server.BaseUrl());
        platform = tk::HeadlessPlatform::Install();
        RegisterAppTypes();
        QueryState::QueryText.reset();
        QueryState::QueryNumber = 0;
        QueryState::FilterSwitchOn = false;
        QueryState::HighlightLatched = false;
        SignInState::SignedInName.reset();
        application = std::make_shared<DemoApplication>();
    }
    void TearDown() override
    {
        application.reset();
        tk::Application::SetCurrent(nullptr);
        tk::UnhandledException::SetHandler(nullptr);
        tk::Platform::Set(nullptr);
        ServiceAddress::Set("");
    }

    /// Requests the server got for one path, in order.
    std::vector<RecordedRequest> RequestsTo(std::string_view path) const
    {
        std::vector<RecordedRequest> found;
        for (auto& request : server.Requests()) {
            if (request.Path == path) {
                found.push_back(request);
            }
        }
        return found;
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

    FixtureServer server;
    std::shared_ptr<tk::HeadlessPlatform> platform;
    std::shared_ptr<DemoApplication> application;
};

} // namespace demo::testing
