// property_set: setting an int property declared with TK_PROPERTY, through its setter, with a
// changed callback and one subscribed property-changed handler, against assigning a plain
// member and calling the same handler through std::function. Both run many short repetitions
// in random interleaving, so a busy moment of the machine falls on either alike, and the
// fastest repetition of each counts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Property.h"

namespace {

// Wide enough for every repetition of both roles together.
std::int64_t changedCalls = 0;
std::int64_t notifications = 0;

void CountNotification(tk::Object&, const tk::PropertyChangedEventArgs& args)
{
    notifications += static_cast<std::int64_t>(args.PropertyName.size());
}

class Counter : public tk::BindableObject {
    TK_OBJECT(Counter, tk::BindableObject)
    void OnCountChanged() { ++changedCalls; }

public:
    TK_PROPERTY(std::int32_t, Count, tk::OnChanged<&Counter::OnCountChanged>);
};

struct PlainCounter : tk::Object {
    int Count = 0;
};

void PropertySetSubject(benchmark::State& state)
{
    auto counter = std::make_shared<Counter>();
    counter->AddPropertyChanged(&CountNotification);
    std::int32_t next = 0;
    const std::int64_t changedBefore = changedCalls;
    const std::int64_t notifiedBefore = notifications;
    for (auto _ : state) {
        counter->SetCount(++next);
    }
    // Every set changed the value, so each ran the callback and notified the handler once.
    const auto sets = static_cast<std::int64_t>(state.iterations());
    if (changedCalls - changedBefore != sets
        || notifications - notifiedBefore
            != sets * static_cast<std::int64_t>(std::string_view("Count").size())
        || counter->Count() != next) {
        state.SkipWithError("a set skipped its callback, its handler or its store");
    }
    state.counters["target"] = 2.5;
}

void PropertySetBaseline(benchmark::State& state)
{
    PlainCounter counter;
    std::function<void(tk::Object&, const tk::PropertyChangedEventArgs&)> handler
        = &CountNotification;
    benchmark::DoNotOptimize(handler);
    int next = 0;
    for (auto _ : state) {
        counter.Count = ++next;
        benchmark::DoNotOptimize(counter.Count);
        handler(counter, { "Count" });
    }
}

} // namespace

constexpr int repetitions = 40;
constexpr double secondsPerRepetition = 0.05;

BENCHMARK(PropertySetSubject)
    ->Name("property_set/subject")
    ->Repetitions(repetitions)
    ->MinTime(secondsPerRepetition);
BENCHMARK(PropertySetBaseline)
    ->Name("property_set/baseline")
    ->Repetitions(repetitions)
    ->MinTime(secondsPerRepetition);

int main(int argc, char** argv)
{
    // Interleaving is a run-wide flag; it goes first so a caller's own flags still win.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
