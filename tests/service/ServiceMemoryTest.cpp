// The service's resident memory while many results pages of a large route are served: answers
// are streamed and workers bounded, so memory stays far below the answers' total size.
#include "service/DemoService.h"
#include "tests/service/ResultsPageLoad.h"
#include "tests/service/RunningService.h"

#include <iostream>

#include <gtest/gtest.h>

namespace demo {
namespace {

constexpr std::size_t MegaByte = std::size_t { 1024 } * 1024;

TEST(ServiceMemory, Issue13_ResultsPagesOfALargeRouteKeepTheServiceUnder150MB)
{
    testing::TemporaryFolder folder;
    const auto database = folder.Path() / "dispatch.sqlite3";
    {
        service::DemoService seeding(database);
    }
    ASSERT_GE(testing::GrowLargeRoute(database, 19'844), 19'000);

    testing::ServiceProcess service(DEMO_SERVICE_EXECUTABLE, database);
    const int port = service.Port(std::chrono::seconds(20));
    ASSERT_GT(port, 0);
    const auto result = testing::RunResultsPages(service, port, database, 80, 16);

    std::cout << "page " << result.PageBytes / 1024 << " KB; resident before "
              << result.ResidentBefore / 1024 << " KB, peak " << result.ResidentPeak / 1024
              << " KB, after " << result.ResidentAfter / 1024 << " KB\n";
    EXPECT_EQ(result.ReferenceProblem, "");
    EXPECT_GT(result.PageBytes, 5 * MegaByte);
    EXPECT_EQ(result.Requests, 80 * 5);
    EXPECT_EQ(result.Failed, 0);
    EXPECT_EQ(result.Wrong, 0);
    EXPECT_GT(result.ResidentBefore, 0U);
    EXPECT_LT(result.ResidentPeak, 150 * MegaByte);
    EXPECT_EQ(service.Stop(SIGTERM, std::chrono::seconds(10)), 0);
}

} // namespace
} // namespace demo
