// The grid at a million rows: ordering, showing a new record source, scrolling, and the grid's
// own memory per record. Each figure compares the grid with a plain baseline in the same run.
//
// The program replaces the global allocation functions with counting ones (live heap bytes),
// which grid_bytes_per_record reads; the other figures pay the same small cost on both sides.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/grid/PalettedGrid.h"
#include "grid/RecordGrid.h"
#include "grid/RowColorPalette.h"
#include "toolkit/headless/HeadlessPlatform.h"

// [SECTION] Counting allocator

// The replacements below allocate with malloc and release with free, a matching pair; once
// they are inlined into callers GCC sees only the new and the free and warns wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> liveBytes { 0 };
} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    liveBytes.fetch_add(
        static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void operator delete(void* block) noexcept
{
    if (block != nullptr) {
        liveBytes.fetch_sub(
            static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace {

// [SECTION] Records and grids

struct Shipment {
    std::string Name;
    std::int32_t Id = 0;
    std::string City;
    double Weight = 0;
    std::int32_t Code = 0;
};
BOOST_DESCRIBE_STRUCT(Shipment, (), (Name, Id, City, Weight, Code))

constexpr std::size_t million = 1'000'000;
constexpr double windowWidth = 600;
constexpr double windowHeight = 480;

void EnsurePlatform()
{
    static auto platform = tk::HeadlessPlatform::Install();
}

std::string RandomWord(std::mt19937& random)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::string word(6 + random() % 8, ' ');
    for (auto& c : word) {
        c = letters[random() % 26];
    }
    return word;
}

std::vector<std::shared_ptr<Shipment>> MakeShipments(std::size_t count)
{
    std::mt19937 random(42);
    std::vector<std::shared_ptr<Shipment>> shipments;
    shipments.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        shipments.push_back(std::make_shared<Shipment>(
            Shipment { RandomWord(random), static_cast<std::int32_t>(i), RandomWord(random),
                static_cast<double>(random() % 1000), static_cast<std::int32_t>(random() % 100) }));
    }
    return shipments;
}

const std::vector<std::shared_ptr<Shipment>>& Shipments()
{
    static auto shipments = MakeShipments(million);
    return shipments;
}

std::shared_ptr<tk::List> SourceOf(const std::vector<std::shared_ptr<Shipment>>& shipments)
{
    auto source = std::make_shared<tk::List>();
    source->Reserve(shipments.size());
    for (const auto& shipment : shipments) {
        source->Add(tk::Value(shipment));
    }
    return source;
}

/// A grid with five columns and two-colour palettes, laid out in a phone-sized window.
std::shared_ptr<grid::RecordGrid> MakeGrid()
{
    EnsurePlatform();
    return bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
}

void LayOut(grid::RecordGrid& grid)
{
    grid.Measure(windowWidth, windowHeight);
    grid.Layout({ 0, 0, windowWidth, windowHeight });
}

// [SECTION] grid_sort_1m: SortRecords by a text column vs std::stable_sort of the pointers

void SortSubject(benchmark::State& state)
{
    auto grid = MakeGrid();
    auto source = SourceOf(Shipments());
    grid->SetRecordSource(tk::Value(source));
    LayOut(*grid);
    auto spec = std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending);
    grid->SortRecords(spec);
    for (auto _ : state) {
        state.PauseTiming();
        grid->SetSortState(nullptr);
        grid->SetInternalRecords(std::make_shared<tk::List>(source->Items()));
        state.ResumeTiming();
        grid->SortRecords(spec);
        benchmark::DoNotOptimize(grid->InternalRecords()->Count());
    }
    state.counters["target"] = 1.5;
}

void SortBaseline(benchmark::State& state)
{
    const auto& shipments = Shipments();
    {
        auto warm = shipments;
        std::stable_sort(warm.begin(), warm.end(),
            [](const auto& a, const auto& b) { return a->Name < b->Name; });
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto pointers = shipments;
        state.ResumeTiming();
        std::stable_sort(pointers.begin(), pointers.end(),
            [](const auto& a, const auto& b) { return a->Name < b->Name; });
        benchmark::DoNotOptimize(pointers.data());
        state.PauseTiming();
        pointers = {};
        state.ResumeTiming();
    }
}

// [SECTION] grid_source_1m: a new record source shown and coloured vs copying the references

void SourceSubject(benchmark::State& state)
{
    auto grid = MakeGrid();
    auto source = SourceOf(Shipments());
    auto empty = std::make_shared<tk::List>();
    grid->SetRecordSource(tk::Value(empty));
    LayOut(*grid);
    // Warm up: the first large blocks of a process cost page faults that later ones do not.
    for (int i = 0; i < 3; ++i) {
        grid->SetRecordSource(tk::Value(source));
        grid->SetRecordSource(tk::Value(empty));
    }
    for (auto _ : state) {
        grid->SetRecordSource(tk::Value(source));
        LayOut(*grid);
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().size());
        state.PauseTiming();
        if (grid->RecordList()->RealisedRows().empty()) {
            state.SkipWithError("no rows were realised");
        }
        grid->SetRecordSource(tk::Value(empty));
        state.ResumeTiming();
    }
    state.counters["target"] = 3.0;
}

void SourceBaseline(benchmark::State& state)
{
    const auto& shipments = Shipments();
    for (int i = 0; i < 3; ++i) {
        std::vector<std::shared_ptr<Shipment>> warm(shipments.begin(), shipments.end());
        benchmark::DoNotOptimize(warm.data());
    }
    for (auto _ : state) {
        std::vector<std::shared_ptr<Shipment>> copy(shipments.begin(), shipments.end());
        benchmark::DoNotOptimize(copy.data());
        state.PauseTiming();
        copy = {};
        state.ResumeTiming();
    }
}

// [SECTION] grid_scroll_1m: one page of the million-row grid vs a thousand-row grid

void ScrollPages(benchmark::State& state, std::size_t count, std::size_t firstRow)
{
    auto grid = MakeGrid();
    std::vector<std::shared_ptr<Shipment>> shipments(
        Shipments().begin(), Shipments().begin() + static_cast<std::ptrdiff_t>(count));
    grid->SetRecordSource(tk::Value(SourceOf(shipments)));
    LayOut(*grid);
    auto& list = *grid->RecordList();
    double page = list.ViewportHeight();
    double start = static_cast<double>(firstRow) * list.ActualRowHeight();
    constexpr int pages = 20;
    // Visit the pages once, so both grids scroll over rows they have shown before.
    for (int i = 0; i <= pages; ++i) {
        list.ScrollTo(start + page * i);
    }
    list.ScrollTo(start);
    int step = 0;
    for (auto _ : state) {
        step = step == pages ? 0 : step + 1;
        list.ScrollTo(start + page * step);
        benchmark::DoNotOptimize(list.RealisedRows().size());
    }
}

void ScrollSubject(benchmark::State& state)
{
    // In the middle of the million rows, where the rows' positions are far into the list.
    ScrollPages(state, million, million / 2);
    state.counters["target"] = 1.2;
}

void ScrollBaseline(benchmark::State& state)
{
    ScrollPages(state, 1000, 500);
}

// [SECTION] grid_bytes_per_record: the grid's own heap bytes per record

void BytesSubject(benchmark::State& state)
{
    auto source = SourceOf(Shipments());
    double perRecord = 0;
    for (auto _ : state) {
        long long before = liveBytes.load();
        auto grid = MakeGrid();
        grid->SetRecordSource(tk::Value(source));
        LayOut(*grid);
        // Finding the last record completes the position index: the most the grid keeps.
        benchmark::DoNotOptimize(grid->IndexOfRecord(source->Items().back()));
        long long after = liveBytes.load();
        perRecord = static_cast<double>(after - before) / static_cast<double>(million);
        state.SetIterationTime(perRecord * 1e-6);
    }
    state.counters["bytes_per_record"] = perRecord;
    state.counters["target"] = 48.0;
}

void BytesBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(1e-6);
    }
}

} // namespace

BENCHMARK(SortSubject)->Name("grid_sort_1m/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SortBaseline)
    ->Name("grid_sort_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(SourceSubject)
    ->Name("grid_source_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(SourceBaseline)
    ->Name("grid_source_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(ScrollSubject)->Name("grid_scroll_1m/subject")->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollBaseline)->Name("grid_scroll_1m/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BytesSubject)
    ->Name("grid_bytes_per_record/subject")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BytesBaseline)
    ->Name("grid_bytes_per_record/baseline")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
