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
#include "tests/app/DemoAppSession.h"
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

/// A canned data answer in the service's form: the anti-hijacking prefix, then the array.
inline std::string DataAnswer(const std::string& array)
{
    return ")]}',\n" + array;
}

class AppUiTest : public ::testing::Test, protected DemoAppSession {
protected:
    void SetUp() override { StartApp(server.BaseUrl()); }
    void TearDown() override { EndApp(); }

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

    FixtureServer server;
};

} // namespace demo::testing
