// The grid at a million rows: ordering (against hand-written radix sorts of the same keys, and
// against ICU sort keys sorted by hand for the culture order), showing a new record source,
// restyling and scrolling (against the same step at a thousand rows), and the grid's own memory
// per record, kept and at its peak during a sort. With RATIOS_BIG=1 the sorts and the peak are
// measured at ten million too. Live changes are measured in LiveBench.cpp.
//
// Index of this file:
// [SECTION] Counting allocator
// [SECTION] Records and grids
// [SECTION] grid_sort_*: the sorts against radix limits and ICU sort keys
// [SECTION] grid_source_1m: a new record source shown, at 1M vs at 1k
// [SECTION] grid_restyle_1m: a palette change, at 1M vs at 1k
// [SECTION] grid_scroll_1m: one page, at 1M vs at 1k
// [SECTION] grid_bytes_per_record, grid_sort_peak_bytes_per_record: heap bytes per record
// [SECTION] Registration: every figure's subject and baseline
//
// The program replaces the global allocation functions with counting ones (live heap bytes and
// their peak), which the memory figures read; the other figures pay the same small cost on
// both sides.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include "bench/grid/PalettedGrid.h"
#include "bench/grid/Shipments.h"
#include "grid/RecordGrid.h"
#include "grid/RowColorPalette.h"
#include "grid/SortKeyList.h"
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
std::atomic<long long> peakBytes { 0 };
} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    long long live = liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(block)),
                         std::memory_order_relaxed)
        + static_cast<long long>(malloc_usable_size(block));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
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
constexpr std::size_t tenMillion = 10'000'000;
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

// [SECTION] grid_sort_*: SortRecords and the first sorted page vs a hand-written radix sort of
// the same records' keys (text and int at 10M too with RATIOS_BIG=1)

/// The first `count` shipments, made once per count.
const bench::Shipments& ShipmentsOf(std::size_t count)
{
    if (count == million) {
        return MillionShipments();
    }
    static const bench::Shipments big = bench::MakeShipments(tenMillion);
    return big;
}

/// Sorts the unsorted grid of `count` records by the keys `keys` names ("4": column 4), texts
/// in `textOrder`, and lays out the first sorted page.
void SortSubject(benchmark::State& state, const char* keys, std::size_t count,
    grid::TextOrder textOrder = grid::TextOrder::Ordinal)
{
    auto grid = MakeGrid();
    grid->SetTextOrder(textOrder);
    auto source = ListOf(ShipmentsOf(count), count);
    auto empty = std::make_shared<tk::List>();
    grid->SetRecordSource(tk::Value(source));
    LayOut(*grid);
    auto sortKeys = grid::SortKeyList::Parse(keys);
    for (auto _ : state) {
        state.PauseTiming();
        grid->SetSortKeys(nullptr);
        grid->SetRecordSource(tk::Value(empty));
        grid->SetRecordSource(tk::Value(source));
        state.ResumeTiming();
        grid->SetSortKeys(sortKeys);
        LayOut(*grid);
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().data());
    }
    if (grid->RecordList()->RealisedRows().empty()) {
        state.SkipWithError("no rows were realised");
    }
    state.counters["target"] = 1.5;
}

/// A stable least-significant-digit-first radix sort of `items` by the 16-bit digits of
/// key(item) at `shifts`, skipping a digit every item shares.
template <class Item, class KeyOf>
void RadixSort(std::vector<Item>& items, std::vector<Item>& spare, KeyOf key,
    std::initializer_list<int> shifts)
{
    constexpr std::uint64_t mask = 0xFFFF;
    std::vector<std::uint32_t> starts(std::size_t { 1 } << 16);
    spare.resize(items.size());
    for (int shift : shifts) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const Item& item : items) {
            ++starts[(key(item) >> shift) & mask];
        }
        if (starts[(key(items.front()) >> shift) & mask] == items.size()) {
            continue;
        }
        std::uint32_t total = 0;
        for (auto& start : starts) {
            total += std::exchange(start, total);
        }
        for (const Item& item : items) {
            spare[starts[(key(item) >> shift) & mask]++] = item;
        }
        items.swap(spare);
    }
}

#pragma pack(push, 4)
/// A name's 8-byte big-endian prefix and its record's position, packed into 12 bytes.
struct PrefixKey {
    std::uint64_t Prefix;
    std::uint32_t Position;
};
#pragma pack(pop)

/// An in-place radix sort of keys by prefix then position, most significant byte first, with
/// short ranges sorted by comparison: the fastest prefix sort measured here (least significant
/// first with 8- or 16-bit digits and a spare array ran 10-30% slower, Boost's spreadsort on the
/// prefixes 10-25% slower). The grid's sorter uses the same method; it is written again here
/// because a limit that called the code it measures would share its faults.
void PrefixRadix(PrefixKey* first, PrefixKey* last, int byte)
{
    auto less = [](const PrefixKey& a, const PrefixKey& b) {
        return a.Prefix != b.Prefix ? a.Prefix < b.Prefix : a.Position < b.Position;
    };
    while (last - first > 64 && byte < 12) {
        auto digit = [byte](const PrefixKey& key) -> std::uint32_t {
            return byte < 8 ? static_cast<std::uint32_t>(key.Prefix >> (56 - 8 * byte)) & 0xFF
                            : (key.Position >> (24 - 8 * (byte - 8))) & 0xFF;
        };
        std::array<std::size_t, 256> counts {};
        for (PrefixKey* key = first; key != last; ++key) {
            ++counts[digit(*key)];
        }
        if (counts[digit(*first)] == static_cast<std::size_t>(last - first)) {
            ++byte;
            continue;
        }
        std::array<PrefixKey*, 256> heads {};
        std::array<PrefixKey*, 256> tails {};
        PrefixKey* next = first;
        for (std::size_t d = 0; d < 256; ++d) {
            heads[d] = next;
            next += counts[d];
            tails[d] = next;
        }
        for (std::size_t d = 0; d < 256; ++d) {
            while (heads[d] != tails[d]) {
                PrefixKey moving = *heads[d];
                for (std::uint32_t target = digit(moving); target != d; target = digit(moving)) {
                    std::swap(moving, *heads[target]++);
                }
                *heads[d]++ = moving;
            }
        }
        for (std::size_t d = 0; d < 256; ++d) {
            PrefixRadix(first, first + counts[d], byte + 1);
            first += counts[d];
        }
        return;
    }
    std::sort(first, last, less);
}

/// The limit for text: (8-byte big-endian prefix, position) pairs read in the records' order,
/// radix-sorted on the prefix (positions keep ties in shown order), then each run of equal
/// prefixes sorted stably by `tieLess`, which compares two shipments on their full keys.
template <class TieLess>
std::vector<std::uint32_t> PrefixLimit(
    const bench::Shipments& shipments, std::size_t count, TieLess tieLess)
{
    std::vector<PrefixKey> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The first eight bytes, big-endian, zero-padded.
        const std::string& name = shipments[i]->Name;
        std::uint64_t prefix = 0;
        for (std::size_t byte = 0; byte < 8; ++byte) {
            prefix = (prefix << 8)
                | (byte < name.size() ? static_cast<unsigned char>(name[byte]) : 0U);
        }
        keys[i] = { prefix, static_cast<std::uint32_t>(i) };
    }
    PrefixRadix(keys.data(), keys.data() + count, 0);
    for (auto run = keys.begin(); run != keys.end();) {
        auto end = std::find_if(
            run + 1, keys.end(), [&](const PrefixKey& key) { return key.Prefix != run->Prefix; });
        if (end - run > 1) {
            std::stable_sort(run, end, [&](const PrefixKey& a, const PrefixKey& b) {
                return tieLess(*shipments[a.Position], *shipments[b.Position]);
            });
        }
        run = end;
    }
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = keys[i].Position;
    }
    return order;
}

std::vector<std::uint32_t> TextLimit(const bench::Shipments& shipments, std::size_t count)
{
    return PrefixLimit(shipments, count,
        [](const bench::Shipment& a, const bench::Shipment& b) { return a.Name < b.Name; });
}

/// The limit for text then a 32-bit integer: ties on the name broken by the code.
std::vector<std::uint32_t> TextThenIntLimit(const bench::Shipments& shipments, std::size_t count)
{
    return PrefixLimit(shipments, count, [](const bench::Shipment& a, const bench::Shipment& b) {
        int names = a.Name.compare(b.Name);
        return names != 0 ? names < 0 : a.Code < b.Code;
    });
}

/// The limit for 32-bit integers: (code, position) words read in the records' order and
/// radix-sorted stably on the code, which keeps ties in shown order.
std::vector<std::uint32_t> IntLimit(const bench::Shipments& shipments, std::size_t count)
{
    std::vector<std::uint64_t> words(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto code = static_cast<std::uint32_t>(shipments[i]->Code) ^ 0x8000'0000U;
        words[i] = (std::uint64_t { code } << 32) | i;
    }
    std::vector<std::uint64_t> spare;
    RadixSort(words, spare, [](std::uint64_t word) { return word; }, { 32, 48 });
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = static_cast<std::uint32_t>(words[i]);
    }
    return order;
}

/// The limit for culture order: ICU sort keys of the names, made once into one buffer, and a
/// stable sort of the positions by them.
std::vector<std::uint32_t> CollateLimit(const bench::Shipments& shipments, std::size_t count)
{
    UErrorCode status = U_ZERO_ERROR;
    // As the grid: the root collation in the C and POSIX locales.
    std::string_view locale = uloc_getDefault();
    UCollator* collator
        = ucol_open(locale.starts_with("en_US_POSIX") ? "" : locale.data(), &status);
    std::string keys;
    std::vector<std::pair<std::size_t, std::size_t>> spans(count);
    std::u16string utf16;
    std::string key(64, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = shipments[i]->Name;
        utf16.resize(name.size() + 1);
        std::int32_t length = 0;
        u_strFromUTF8WithSub(utf16.data(), static_cast<std::int32_t>(utf16.size()), &length,
            name.data(), static_cast<std::int32_t>(name.size()), 0xFFFD, nullptr, &status);
        auto* source = reinterpret_cast<const UChar*>(utf16.data());
        std::int32_t needed = ucol_getSortKey(collator, source, length,
            reinterpret_cast<std::uint8_t*>(key.data()), static_cast<std::int32_t>(key.size()));
        if (needed > static_cast<std::int32_t>(key.size())) {
            key.resize(static_cast<std::size_t>(needed));
            needed = ucol_getSortKey(
                collator, source, length, reinterpret_cast<std::uint8_t*>(key.data()), needed);
        }
        spans[i] = { keys.size(), static_cast<std::size_t>(needed) };
        keys.append(key.data(), static_cast<std::size_t>(needed));
    }
    ucol_close(collator);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::string_view(keys).substr(spans[a].first, spans[a].second)
            < std::string_view(keys).substr(spans[b].first, spans[b].second);
    });
    return order;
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

// [SECTION] grid_bytes_per_record, grid_sort_peak_bytes_per_record: the grid's own heap bytes
// per record, kept and at their peak during a sort

/// The live heap bytes once no other thread is freeing: a grid of an earlier figure lets go of
/// its long lists on a background thread, and frees counted during a measurement would make it
/// read too little (below zero, even). Waits at most two seconds.
long long SettledLiveBytes()
{
    long long bytes = liveBytes.load();
    for (int wait = 0; wait < 100; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        long long now = liveBytes.load();
        if (now == bytes) {
            break;
        }
        bytes = now;
    }
    return bytes;
}

void BytesSubject(benchmark::State& state)
{
    auto source = ListOf(MillionShipments(), million);
    double perRecord = 0;
    double peakPerRecord = 0;
    for (auto _ : state) {
        long long before = SettledLiveBytes();
        auto grid = MakeGrid();
        grid->SetRecordSource(tk::Value(source));
        LayOut(*grid);
        peakBytes.store(liveBytes.load());
        grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
        peakPerRecord
            = static_cast<double>(peakBytes.load() - before) / static_cast<double>(million);
        // Finding the last record after another completes the position index (the first
        // record looked up in a sorted list is found by a scan): the most the grid keeps.
        benchmark::DoNotOptimize(
            grid::RecordGridAccess::IndexOfRecord(*grid, source->Items()[million / 2]));
        benchmark::DoNotOptimize(
            grid::RecordGridAccess::IndexOfRecord(*grid, source->Items().back()));
        long long after = liveBytes.load();
        perRecord = static_cast<double>(after - before) / static_cast<double>(million);
        state.SetIterationTime(perRecord * 1e-6);
    }
    state.counters["bytes_per_record"] = perRecord;
    state.counters["peak_bytes_per_record_during_sort"] = peakPerRecord;
    state.counters["target"] = 16.0;
}

/// The most the grid holds at once, above the records, while it sorts `count` new records by
/// text: from the moment the grid is made until the sorted rows are shown.
void SortPeakSubject(benchmark::State& state, std::size_t count)
{
    auto source = ListOf(ShipmentsOf(count), count);
    double perRecord = 0;
    for (auto _ : state) {
        long long before = SettledLiveBytes();
        auto grid = MakeGrid();
        grid->SetRecordSource(tk::Value(source));
        LayOut(*grid);
        peakBytes.store(liveBytes.load());
        grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
        LayOut(*grid);
        perRecord = static_cast<double>(peakBytes.load() - before) / static_cast<double>(count);
        state.SetIterationTime(perRecord * 1e-6);
    }
    state.counters["bytes_per_record"] = perRecord;
    state.counters["target"] = 20.0;
}

void BytesBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(1e-6);
    }
}

// [SECTION] Registration

/// How a figure's two runs are timed: the unit shown, a fixed number of iterations (0: as many
/// as the library chooses), and whether each run reports its own figure (bytes in place of time).
struct Timing {
    benchmark::TimeUnit Unit = benchmark::kMillisecond;
    benchmark::IterationCount Iterations = 0;
    bool Manual = false;
};

using Run = std::function<void(benchmark::State&)>;

void RegisterFigure(const std::string& name, const Run& subject, const Run& baseline, Timing timing)
{
    for (const auto& [role, run] : { std::pair { "subject", subject }, { "baseline", baseline } }) {
        auto* registered = benchmark::RegisterBenchmark((name + "/" + role).c_str(), run);
        registered->Unit(timing.Unit);
        if (timing.Iterations > 0) {
            registered->Iterations(timing.Iterations);
        }
        if (timing.Manual) {
            registered->UseManualTime();
        }
    }
}

/// A baseline that makes the order `limit` gives the first `count` shipments, once an iteration.
Run LimitRuns(
    std::vector<std::uint32_t> (*limit)(const bench::Shipments&, std::size_t), std::size_t count)
{
    return [limit, count](benchmark::State& state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(limit(ShipmentsOf(count), count).data());
        }
    };
}

/// The sort figures at `count` records, named with `suffix`.
void RegisterSorts(const std::string& suffix, std::size_t count, Timing timing)
{
    RegisterFigure(
        "grid_sort_text_" + suffix,
        [count](benchmark::State& state) { SortSubject(state, "0", count); },
        LimitRuns(&TextLimit, count), timing);
    RegisterFigure(
        "grid_sort_int_" + suffix,
        [count](benchmark::State& state) { SortSubject(state, "4", count); },
        LimitRuns(&IntLimit, count), timing);
}

[[maybe_unused]] const bool registered = [] {
    RegisterSorts("1m", million, { benchmark::kMillisecond, 5 });
    RegisterFigure("grid_sort_two_keys_1m",
        [](benchmark::State& state) { SortSubject(state, "0,4", million); },
        LimitRuns(&TextThenIntLimit, million), { benchmark::kMillisecond, 5 });
    RegisterFigure("grid_collate_1m",
        [](benchmark::State& state) { SortSubject(state, "0", million, grid::TextOrder::Culture); },
        LimitRuns(&CollateLimit, million), { benchmark::kMillisecond, 3 });
    RegisterFigure(
        "grid_source_1m", SourceSubject, SourceBaseline, { benchmark::kMillisecond, 10 });
    RegisterFigure("grid_restyle_1m", RestyleSubject, RestyleBaseline, { benchmark::kMicrosecond });
    RegisterFigure("grid_scroll_1m", ScrollSubject, ScrollBaseline, { benchmark::kMicrosecond });
    constexpr Timing memory { benchmark::kMicrosecond, 1, true };
    RegisterFigure("grid_bytes_per_record", BytesSubject, BytesBaseline, memory);
    RegisterFigure(
        "grid_sort_peak_bytes_per_record",
        [](benchmark::State& state) { SortPeakSubject(state, million); }, BytesBaseline, memory);
    // The figures at ten million take minutes and a few gigabytes: only when asked for.
    const char* big = std::getenv("RATIOS_BIG");
    if (big != nullptr && std::string_view(big) == "1") {
        RegisterSorts("10m", tenMillion, { benchmark::kMillisecond, 2 });
        RegisterFigure(
            "grid_sort_peak_bytes_per_record_10m",
            [](benchmark::State& state) { SortPeakSubject(state, tenMillion); }, BytesBaseline,
            memory);
    }
    return true;
}();

} // namespace
