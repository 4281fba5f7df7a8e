// list_show_1m: assigning a 1,000,000-item source to a list view and laying out the first
// viewport, against the same with a 1,000-item source.
// list_scroll_1m: scrolling a page of a 1,000,000-item list, against the same in a 1,000-item
// list. Both lists recycle their cells, as the grid's body does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/List.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ViewCell.h"

namespace {

struct Shipment {
    std::int32_t Id = 0;
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(Shipment, (), (Id, Name))

/// A row like the grid's: a preset from the template, a hosted view, and a look at the record
/// when the row gets a new one.
class ShipmentCell : public tk::ViewCell {
    TK_OBJECT(ShipmentCell, tk::ViewCell)
public:
    static const tk::BindableProperty& OwnerProperty;

    ShipmentCell() { SetView(std::make_shared<tk::View>()); }
    std::size_t Seen = 0;

protected:
    void OnBindingContextChanged() override
    {
        tk::ViewCell::OnBindingContextChanged();
        if (auto shipment = BindingContext().As<std::shared_ptr<Shipment>>()) {
            Seen += shipment->Name.size();
        }
    }
};

const tk::BindableProperty& ShipmentCell::OwnerProperty = tk::BindableProperty::Create({
    .Name = "Owner",
    .ReturnType = &tk::TypeInfo::Any(),
    .DeclaringType = &ShipmentCell::StaticType(),
});

std::shared_ptr<tk::List> Shipments(std::size_t count)
{
    std::vector<tk::Value> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto id = static_cast<std::int32_t>(i);
        items.emplace_back(
            std::make_shared<Shipment>(Shipment { id, "Shipment " + std::to_string(id) }));
    }
    return std::make_shared<tk::List>(std::move(items));
}

const std::shared_ptr<tk::List>& MillionShipments()
{
    static const auto shipments = Shipments(1'000'000);
    return shipments;
}

const std::shared_ptr<tk::List>& ThousandShipments()
{
    static const auto shipments = Shipments(1'000);
    return shipments;
}

std::shared_ptr<tk::DataTemplate> RowTemplate()
{
    auto rowTemplate = tk::DataTemplate::For<ShipmentCell>();
    rowTemplate->SetValue(ShipmentCell::OwnerProperty, tk::Value(std::string("grid")));
    return rowTemplate;
}

constexpr tk::Rect Window { 0, 0, 400, 800 };

void ListShowSteps(benchmark::State& state, const std::shared_ptr<tk::List>& source)
{
    auto rowTemplate = RowTemplate();
    for (auto _ : state) {
        auto list = std::make_shared<tk::ListView>(tk::ListViewCachingStrategy::RecycleElement);
        list->SetItemTemplate(rowTemplate);
        list->SetItemsSource(tk::Value(source));
        list->Layout(Window);
        benchmark::DoNotOptimize(list->RealisedRows().data());
    }
}

void ListShowSubject(benchmark::State& state)
{
    ListShowSteps(state, MillionShipments());
    state.counters["target"] = 1.2;
}

void ListShowBaseline(benchmark::State& state)
{
    ListShowSteps(state, ThousandShipments());
}

/// Scrolls a page at a time, ten pages down from the middle of `source` and back up. Each
/// iteration times the twenty scrolls one by one and reports their median, so a scroll that
/// another process pre-empted does not decide the figure.
void ScrollPages(benchmark::State& state, const std::shared_ptr<tk::List>& source)
{
    auto list = std::make_shared<tk::ListView>(tk::ListViewCachingStrategy::RecycleElement);
    list->SetItemTemplate(RowTemplate());
    list->SetItemsSource(tk::Value(source));
    list->Layout(Window);
    const double middle = list->ContentHeight() / 2;
    const double page = Window.Height;
    constexpr int pages = 10;
    std::vector<double> seconds(2 * pages);
    // Each iteration starts further on, so that the pages going down are first visits for as
    // long as the rows last (the thousand rows wrap round).
    double offset = 0;
    for (auto _ : state) {
        offset += (pages + 1) * page;
        if (middle + offset + (pages + 1) * page > list->ContentHeight()) {
            offset = -middle;
        }
        const double start = middle + offset;
        list->ScrollTo(start);
        for (int i = 0; i < 2 * pages; ++i) {
            int step = i < pages ? i + 1 : 2 * pages - i - 1;
            auto begin = std::chrono::steady_clock::now();
            list->ScrollTo(start + page * step);
            auto end = std::chrono::steady_clock::now();
            seconds[static_cast<std::size_t>(i)]
                = std::chrono::duration<double>(end - begin).count();
        }
        benchmark::DoNotOptimize(list->RealisedRows().data());
        std::nth_element(seconds.begin(), seconds.begin() + pages, seconds.end());
        state.SetIterationTime(seconds[pages]);
    }
}

void ListScrollSubject(benchmark::State& state)
{
    ScrollPages(state, MillionShipments());
    state.counters["target"] = 1.2;
}

void ListScrollBaseline(benchmark::State& state)
{
    ScrollPages(state, ThousandShipments());
}

} // namespace

BENCHMARK(ListShowSubject)->Name("list_show_1m/subject")->Unit(benchmark::kMicrosecond);
BENCHMARK(ListShowBaseline)->Name("list_show_1m/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(ListScrollSubject)
    ->Name("list_scroll_1m/subject")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ListScrollBaseline)
    ->Name("list_scroll_1m/baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
