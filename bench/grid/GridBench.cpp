// The grid at a million rows: ordering (against hand-written sorts of the same keys), showing a
// new record source, restyling and scrolling (against the same step at a thousand rows), and
// the grid's own memory per record. Live changes are measured in LiveBench.cpp.
//
// The program replaces the global allocation functions with counting ones (live heap bytes),
// which grid_bytes_per_record reads; the other figures pay the same small cost on both sides.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/grid/PalettedGrid.h"
#include "bench/grid/Shipments.h"
#include "grid/RecordGrid.h"
#include "grid/RowColorPalette.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace grid {

/// The benchmark's look inside a grid: the position lookup, to complete the position index.
struct RecordGridAccess {
    static std::int32_t IndexOfRecord(RecordGrid& grid, const tk::Value& record)
    {
        return grid.IndexOfRecord(record);
    }
};

} // namespace grid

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

using bench::ListOf;
using bench::MillionShipments;

constexpr std::size_t million = 1'000'000;
constexpr double windowWidth = 600;
constexpr double windowHeight = 480;

void EnsurePlatform()
{
    static auto platform = tk::HeadlessPlatform::Install();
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

// [SECTION] grid_sort_text_1m, grid_sort_int_1m: SortRecords and the first sorted page vs a
// hand-written stable sort of the same records' keys

/// Sorts the unsorted million-row grid by column `column` and lays out the first sorted page.
void SortSubject(benchmark::State& state, std::int32_t column)
{
    auto grid = MakeGrid();
    auto source = ListOf(MillionShipments(), million);
    auto empty = std::make_shared<tk::List>();
    grid->SetRecordSource(tk::Value(source));
    LayOut(*grid);
    auto spec = std::make_shared<grid::SortSpec>(column, grid::SortOrder::Ascending);
    for (auto _ : state) {
        state.PauseTiming();
        grid->SetSortState(nullptr);
        grid->SetRecordSource(tk::Value(empty));
        grid->SetRecordSource(tk::Value(source));
        state.ResumeTiming();
        grid->SetSortState(spec);
        LayOut(*grid);
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().data());
    }
    if (grid->RecordList()->RealisedRows().empty()) {
        state.SkipWithError("no rows were realised");
    }
    state.counters["target"] = 1.5;
}

void SortTextSubject(benchmark::State& state)
{
    SortSubject(state, 0);
}

/// The limit: a stable sort of (8-byte big-endian prefix, position) with the full compare of
/// the names on equal prefixes.
void SortTextBaseline(benchmark::State& state)
{
    const auto& shipments = MillionShipments();
    struct Key {
        std::uint64_t Prefix;
        std::uint32_t Position;
    };
    for (auto _ : state) {
        std::vector<Key> keys(shipments.size());
        for (std::size_t i = 0; i < shipments.size(); ++i) {
            const std::string& name = shipments[i]->Name;
            unsigned char bytes[8] = {};
            std::memcpy(bytes, name.data(), std::min<std::size_t>(8, name.size()));
            std::uint64_t prefix = 0;
            for (unsigned char byte : bytes) {
                prefix = (prefix << 8) | byte;
            }
            keys[i] = { prefix, static_cast<std::uint32_t>(i) };
        }
        std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            if (a.Prefix != b.Prefix) {
                return a.Prefix < b.Prefix;
            }
            return shipments[a.Position]->Name < shipments[b.Position]->Name;
        });
        benchmark::DoNotOptimize(keys.data());
    }
}

void SortIntSubject(benchmark::State& state)
{
    SortSubject(state, 4);
}

/// The limit: a stable sort of (code, position) pairs.
void SortIntBaseline(benchmark::State& state)
{
    const auto& shipments = MillionShipments();
    for (auto _ : state) {
        std::vector<std::pair<std::int32_t, std::uint32_t>> keys(shipments.size());
        for (std::size_t i = 0; i < shipments.size(); ++i) {
            keys[i] = { shipments[i]->Code, static_cast<std::uint32_t>(i) };
        }
        std::stable_sort(keys.begin(), keys.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(keys.data());
    }
}

// [SECTION] grid_source_1m: a new record source shown, the old one let go, at 1M vs at 1k

/// Alternates the grid between two sources of `count` records, each handed over as the only
/// reference, so that letting go of the old source is part of the step.
void SourceSteps(benchmark::State& state, std::size_t count)
{
    auto grid = MakeGrid();
    grid->SetRecordSource(tk::Value(ListOf(MillionShipments(), count)));
    LayOut(*grid);
    // Making a million-record list pushes everything else out of the caches; both sides start
    // the step from the same cold caches, so the figure shows what the record count costs.
    std::vector<char> evict(64 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        tk::Value next(ListOf(MillionShipments(), count));
        for (std::size_t i = 0; i < evict.size(); i += 64) {
            evict[i] = static_cast<char>(evict[i] + 1);
        }
        benchmark::DoNotOptimize(evict.data());
        state.ResumeTiming();
        grid->SetRecordSource(next);
        next = {};
        LayOut(*grid);
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().data());
    }
    if (grid->RecordList()->RealisedRows().empty()) {
        state.SkipWithError("no rows were realised");
    }
}

void SourceSubject(benchmark::State& state)
{
    SourceSteps(state, million);
    state.counters["target"] = 1.5;
}

void SourceBaseline(benchmark::State& state)
{
    SourceSteps(state, 1000);
}

// [SECTION] grid_restyle_1m: a palette change of a sorted grid at 1M vs at 1k

void RestyleSteps(benchmark::State& state, std::size_t count)
{
    auto grid = MakeGrid();
    grid->SetRecordSource(tk::Value(ListOf(MillionShipments(), count)));
    grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
    LayOut(*grid);
    std::shared_ptr<grid::RowColorProvider> palettes[] = {
        std::make_shared<grid::RowColorPalette>(
            std::initializer_list<tk::Color> { tk::Color::White, tk::Color::Gainsboro }),
        std::make_shared<grid::RowColorPalette>(
            std::initializer_list<tk::Color> { tk::Color::WhiteSmoke, tk::Color::Silver }),
    };
    std::size_t next = 0;
    for (auto _ : state) {
        grid->SetRowBackgroundColors(palettes[next]);
        next = 1 - next;
        LayOut(*grid);
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().data());
    }
}

void RestyleSubject(benchmark::State& state)
{
    RestyleSteps(state, million);
    state.counters["target"] = 1.2;
}

void RestyleBaseline(benchmark::State& state)
{
    RestyleSteps(state, 1000);
}

// [SECTION] grid_scroll_1m: one page of the million-row grid vs a thousand-row grid

void ScrollPages(benchmark::State& state, std::size_t count, std::size_t firstRow)
{
    auto grid = MakeGrid();
    grid->SetRecordSource(tk::Value(ListOf(MillionShipments(), count)));
    LayOut(*grid);
    auto& list = *grid->RecordList();
    double page = list.ViewportHeight();
    double start = static_cast<double>(firstRow) * list.ActualRowHeight();
    // Every timed page is a first visit while the rows last; the thousand rows wrap round.
    std::size_t pages = (list.ItemCount() - firstRow)
            * static_cast<std::size_t>(list.ActualRowHeight()) / static_cast<std::size_t>(page)
        - 1;
    std::size_t step = 0;
    for (auto _ : state) {
        step = step == pages ? 0 : step + 1;
        list.ScrollTo(start + page * static_cast<double>(step));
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
    ScrollPages(state, 1000, 0);
}

// [SECTION] grid_bytes_per_record: the grid's own heap bytes per record

void BytesSubject(benchmark::State& state)
{
    auto source = ListOf(MillionShipments(), million);
    double perRecord = 0;
    for (auto _ : state) {
        long long before = liveBytes.load();
        auto grid = MakeGrid();
        grid->SetRecordSource(tk::Value(source));
        LayOut(*grid);
        grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
        // Finding the last record completes the position index: the most the grid keeps.
        benchmark::DoNotOptimize(
            grid::RecordGridAccess::IndexOfRecord(*grid, source->Items().back()));
        long long after = liveBytes.load();
        perRecord = static_cast<double>(after - before) / static_cast<double>(million);
        state.SetIterationTime(perRecord * 1e-6);
    }
    state.counters["bytes_per_record"] = perRecord;
    state.counters["target"] = 16.0;
}

void BytesBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(1e-6);
    }
}

} // namespace

BENCHMARK(SortTextSubject)
    ->Name("grid_sort_text_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(SortTextBaseline)
    ->Name("grid_sort_text_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(SortIntSubject)
    ->Name("grid_sort_int_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(SortIntBaseline)
    ->Name("grid_sort_int_1m/baseline")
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
BENCHMARK(RestyleSubject)->Name("grid_restyle_1m/subject")->Unit(benchmark::kMicrosecond);
BENCHMARK(RestyleBaseline)->Name("grid_restyle_1m/baseline")->Unit(benchmark::kMicrosecond);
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
