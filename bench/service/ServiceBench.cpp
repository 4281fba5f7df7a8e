// service_rss_per_answer_mb: how far the demo service's resident memory grows over 80 rounds of
// a large route's results page on 16 connections, per byte of one page's answers. The subject
// is the growth, the baseline the page's answer bytes, both taken in the same run and reported
// as the counter "bytes", which bench/ratios divides in place of times. A service that held
// each answer whole in every worker grows by many pages; one that streams them by a fraction.
// DEMO_SERVICE in the environment names another executable to measure.
#include "service/DemoService.h"
#include "tests/service/ResultsPageLoad.h"
#include "tests/service/RunningService.h"

#include <cstdlib>
#include <optional>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rounds = 80;
constexpr int Connections = 16;
constexpr int RouteParcels = 19'844;

/// One load run, shared by the subject and the baseline so they describe the same run.
const demo::testing::PageLoadResult& LoadRun()
{
    static const demo::testing::PageLoadResult result = [] {
        demo::testing::TemporaryFolder folder;
        const auto database = folder.Path() / "dispatch.sqlite3";
        {
            demo::service::DemoService seeding(database);
        }
        demo::testing::GrowLargeRoute(database, RouteParcels);
        const char* other = std::getenv("DEMO_SERVICE");
        demo::testing::ServiceProcess service(other ? other : DEMO_SERVICE_EXECUTABLE, database);
        const int port = service.Port(std::chrono::seconds(30));
        if (port == 0) {
            throw std::runtime_error("the demo service did not start");
        }
        return demo::testing::RunResultsPages(service, port, database, Rounds, Connections);
    }();
    return result;
}

/// A run with failed or wrong answers skipped work a user pays for: it gives no figure.
bool Complete(benchmark::State& state, const demo::testing::PageLoadResult& result)
{
    if (!result.ReferenceProblem.empty() || result.Failed > 0 || result.Wrong > 0
        || result.Requests != Rounds * 5) {
        state.SkipWithError("answers were missing or wrong");
        return false;
    }
    return true;
}

void GrowthSubject(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadRun());
    }
    const auto& result = LoadRun();
    if (!Complete(state, result)) {
        return;
    }
    const double growth = result.ResidentAfter > result.ResidentBefore
        ? static_cast<double>(result.ResidentAfter - result.ResidentBefore)
        : 0.0;
    state.counters["bytes"] = growth;
    state.counters["peak_mb"] = static_cast<double>(result.ResidentPeak) / (1024.0 * 1024.0);
    state.counters["target"] = 10.0;
}

void PageBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadRun());
    }
    const auto& result = LoadRun();
    if (!Complete(state, result)) {
        return;
    }
    state.counters["bytes"] = static_cast<double>(result.PageBytes);
}

} // namespace

BENCHMARK(GrowthSubject)
    ->Name("service_rss_per_answer_mb/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(PageBaseline)
    ->Name("service_rss_per_answer_mb/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
