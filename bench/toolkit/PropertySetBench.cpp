// property_set: setting an int bindable property that has a changed callback and one
// subscribed property-changed handler, against assigning a plain member and calling the same
// handler through std::function.
#include <benchmark/benchmark.h>

#include <functional>

#include "toolkit/BindableObject.h"

namespace {

int changedCalls = 0;
int notifications = 0;

void CountNotification(tk::Object&, const tk::PropertyChangedEventArgs& args)
{
    notifications += static_cast<int>(args.PropertyName.size());
}

class Counter : public tk::BindableObject {
    TK_OBJECT(Counter, tk::BindableObject)
public:
    static const tk::BindableProperty& CountProperty;
};

const tk::BindableProperty& Counter::CountProperty = tk::BindableProperty::Create({
    .Name = "Count",
    .ReturnType = &tk::TypeOf<std::int32_t>(),
    .DeclaringType = &Counter::StaticType(),
    .DefaultValue = tk::Value(0),
    .PropertyChanged
    = [](tk::BindableObject&, const tk::Value&, const tk::Value&) { ++changedCalls; },
});

struct PlainCounter : tk::Object {
    int Count = 0;
};

void PropertySetSubject(benchmark::State& state)
{
    auto counter = std::make_shared<Counter>();
    counter->AddPropertyChanged(&CountNotification);
    std::int32_t next = 0;
    for (auto _ : state) {
        counter->SetValue(Counter::CountProperty, tk::Value(++next));
    }
    benchmark::DoNotOptimize(changedCalls);
    state.counters["target"] = 3.0;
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

BENCHMARK(PropertySetSubject)->Name("property_set/subject");
BENCHMARK(PropertySetBaseline)->Name("property_set/baseline");
