// An app whose web transfer module cannot be loaded: every exchange fails with an error that
// says so in a person's words (not "check the network"), the sign-in screen shows it and stays,
// and nothing crashes. A program of its own, as a process loads the module (or finds it missing)
// once, on its first exchange.
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/SignInExchange.h"
#include "app/SignInPage.h"
#include "app/TransferModule.h"
#include "tests/app/DemoAppSession.h"
#include "tests/app/FixtureServer.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/views/Button.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace demo {
namespace {

using testing::FixtureServer;

/// A module file in a folder of the temporary directory that is never made.
std::string MissingModule()
{
    return (std::filesystem::temp_directory_path()
        / ("rgk-no-transfer-module-" + std::to_string(getpid())) / TransferModuleFile)
        .string();
}

class MissingTransferModule : public ::testing::Test, protected testing::DemoAppSession {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(setenv(TransferModule::PathVariable, MissingModule().c_str(), 1), 0);
    }
    void SetUp() override
    {
        // A service that would accept the code, were the exchange to reach it.
        server.Answer(std::string(SignInExchange::Path), R"({"d":"Priya Natarajan"})");
        StartApp(server.BaseUrl());
    }
    void TearDown() override { EndApp(); }

    /// The failure of a sign-in exchange through the data service.
    ExchangeError SignInFailure()
    {
        try {
            DataService::PostText(SignInExchange::Address(), SignInExchange::BuildBody("x"));
        } catch (const ExchangeError& error) {
            return error;
        }
        ADD_FAILURE() << "the exchange did not fail";
        return { ExchangeFailure::Failed, "", 0, "" };
    }

    FixtureServer server;
};

TEST_F(MissingTransferModule, EveryExchangeFailsSayingTheModuleCouldNotBeLoaded)
{
    const std::string service = server.BaseUrl().substr(std::string("http://").size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ExchangeError error = SignInFailure();
        EXPECT_EQ(error.Failure(), ExchangeFailure::TransferUnavailable) << attempt;
        EXPECT_STREQ(error.what(),
            ("This app cannot exchange anything with the dispatch service at " + service
                + ": its web transfer module could not be loaded. Reinstall the app, then try "
                  "again.")
                .c_str());
        EXPECT_NE(
            error.Detail().find("the web transfer module could not be loaded"), std::string::npos)
            << error.Detail();
        EXPECT_NE(error.Detail().find(MissingModule()), std::string::npos)
            << "the detail names the file looked for: " << error.Detail();
    }
    EXPECT_EQ(DataService::GetText(server.Url(SignInExchange::Path)), "")
        << "a download fails quietly, as every failed download does";
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(MissingTransferModule, TheSignInScreenTellsItAndStays)
{
    auto navigation = std::dynamic_pointer_cast<tk::NavigationPage>(application->MainPage());
    ASSERT_NE(navigation, nullptr);
    auto page = std::dynamic_pointer_cast<SignInPage>(navigation->RootPage());
    ASSERT_NE(page, nullptr);
    page->CodeEntry()->SetText("harbour-7391");
    const auto buttons = testing::FindAll<tk::Button>(*page);
    ASSERT_EQ(buttons.size(), 1U);
    for (int attempt = 0; attempt < 2; ++attempt) {
        buttons[0]->SendClicked();
        const std::string message = page->MessageLabel()->Text().value_or("<none>");
        EXPECT_EQ(message.rfind("Cannot sign in. This app cannot exchange anything", 0), 0U)
            << message;
        EXPECT_NE(message.find("Reinstall the app"), std::string::npos) << message;
        EXPECT_EQ(application->MainPage(), navigation) << "still on the sign-in screen";
    }
    EXPECT_FALSE(SignInState::SignedInName.has_value());
}

} // namespace
} // namespace demo
