// The grid under live data: records inserted, removed and replaced at random positions of a
// sorted, followed collection, with and without a record selected, records moved within it,
// and a record selected by value and scrolled into view; against hand-written code doing the
// same work on plain vectors.
// Figures at 10M records are registered only when RATIOS_BIG=1.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/grid/PalettedGrid.h"
#include "bench/grid/Shipments.h"
#include "grid/RecordGrid.h"
#include "toolkit/ObservableCollection.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

// [SECTION] Records, grids and the sequence of changes

using bench::Shipment;
using bench::Shipments;

constexpr std::size_t million = 1'000'000;
constexpr std::size_t tenMillion = 10'000'000;
constexpr double windowWidth = 600;
constexpr double windowHeight = 480;

const Shipments& ShipmentsOf(std::size_t count)
{
    if (count == million) {
        return bench::MillionShipments();
    }
    static const Shipments big = bench::MakeShipments(tenMillion);
    return big;
}

std::shared_ptr<grid::RecordGrid> MakeGrid()
{
    static auto platform = tk::HeadlessPlatform::Install();
    return bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
}

void LayOut(grid::RecordGrid& grid)
{
    grid.Measure(windowWidth, windowHeight);
    grid.Layout({ 0, 0, windowWidth, windowHeight });
}

enum class Kind { Insert, Remove, Replace };

/// One change of the source: an insert, a removal or a replacement by a record with another
/// key, at a position drawn from a fixed seed.
struct Change {
    Kind What;
    std::size_t Position;
    std::shared_ptr<Shipment> Record; // inserted or put in place
};

/// Which changes a cycle holds: inserts of new records, removals and replacements in turn, or
/// removals each followed by putting the removed record back elsewhere.
enum class Pattern { Mixed, Moves };

/// The changes every side runs, in a cycle, so that the number of records stays about the
/// same. A record that must stay (the selected one) is never taken out.
class ChangeCycle {
public:
    explicit ChangeCycle(Pattern pattern)
    {
        constexpr std::size_t length = 3000;
        std::mt19937 random(18);
        auto randomWord = [&random] {
            std::string word(6 + random() % 8, ' ');
            for (auto& c : word) {
                c = static_cast<char>('a' + random() % 26);
            }
            return word;
        };
        for (std::size_t i = 0; i < length; ++i) {
            auto kind = pattern == Pattern::Mixed ? static_cast<Kind>(i % 3)
                                                  : (i % 2 == 0 ? Kind::Remove : Kind::Insert);
            // An insert without a record puts back the one removed last.
            changes_.push_back({ kind, random(),
                kind == Kind::Remove || pattern == Pattern::Moves
                    ? nullptr
                    : std::make_shared<Shipment>(Shipment {
                        randomWord(), -1 - static_cast<std::int32_t>(i), randomWord(), 1, 1 }) });
        }
    }

    /// The next change for a source of `size` records whose record at `keep` must stay.
    Change Next(std::size_t size, std::size_t keep)
    {
        Change change = changes_[next_];
        next_ = (next_ + 1) % changes_.size();
        std::size_t limit = change.What == Kind::Insert ? size + 1 : size;
        change.Position %= limit;
        if (change.What != Kind::Insert && change.Position == keep) {
            change.Position = (change.Position + 1) % limit;
        }
        return change;
    }

private:
    std::vector<Change> changes_;
    std::size_t next_ = 0;
};

/// Where the record that must stay is now after `change` moved it.
std::size_t Follow(std::size_t keep, const Change& change)
{
    if (change.What == Kind::Insert && change.Position <= keep) {
        return keep + 1;
    }
    if (change.What == Kind::Remove && change.Position < keep) {
        return keep - 1;
    }
    return keep;
}

// [SECTION] grid_live_change: the grid following changes at random positions while sorted

/// Runs the change cycle on a grid sorted by name, with the record near the end of the
/// source selected when `select` (so the grid's position index covers nearly every record).
void GridChanges(benchmark::State& state, std::size_t count, Pattern pattern, bool select)
{
    const auto& shipments = ShipmentsOf(count);
    auto grid = MakeGrid();
    auto source = std::make_shared<tk::ObservableCollection>();
    source->Reserve(count + 16);
    for (std::size_t i = 0; i < count; ++i) {
        source->Add(tk::Value(shipments[i]));
    }
    grid->SetRecordSource(tk::Value(source));
    grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
    LayOut(*grid);
    std::size_t keep = count - 10;
    tk::Value kept = source->Items()[keep];
    if (select) {
        grid->SetSelectedRecord(kept);
    }
    ChangeCycle cycle(pattern);
    tk::Value removed;
    for (auto _ : state) {
        Change change = cycle.Next(source->Count(), keep);
        switch (change.What) {
        case Kind::Insert:
            source->Insert(change.Position, change.Record ? tk::Value(change.Record) : removed);
            break;
        case Kind::Remove:
            removed = source->Items()[change.Position];
            source->RemoveAt(change.Position);
            break;
        case Kind::Replace:
            source->Set(change.Position, tk::Value(change.Record));
            break;
        }
        keep = Follow(keep, change);
        LayOut(*grid);
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().data());
    }
    if (!source->Items()[keep].SameObject(kept)
        || (select && !grid->SelectedRecord().SameObject(kept))) {
        state.SkipWithError("the kept record moved elsewhere or lost its selection");
    }
}

/// The limit: the records in a vector of pointers and the sorted order in a vector of
/// positions; each change moves the records, renumbers the positions behind the change and
/// places the row by binary search on (name, position), as the grid does.
void HandWrittenChanges(benchmark::State& state, std::size_t count, Pattern pattern)
{
    const auto& shipments = ShipmentsOf(count);
    std::vector<std::shared_ptr<Shipment>> source(
        shipments.begin(), shipments.begin() + static_cast<std::ptrdiff_t>(count));
    source.reserve(count + 16);
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
        [&](std::uint32_t a, std::uint32_t b) { return source[a]->Name < source[b]->Name; });
    auto rowFor = [&](const std::string& name, std::uint32_t position) {
        return std::partition_point(order.begin(), order.end(), [&](std::uint32_t other) {
            int compared = source[other]->Name.compare(name);
            return compared < 0 || (compared == 0 && other < position);
        });
    };
    auto renumber = [&](std::uint32_t from, std::uint32_t by) {
        for (auto& position : order) {
            position += position >= from ? by : 0U;
        }
    };
    std::size_t keep = count - 10;
    ChangeCycle cycle(pattern);
    std::shared_ptr<Shipment> removed;
    for (auto _ : state) {
        Change change = cycle.Next(source.size(), keep);
        auto at = static_cast<std::uint32_t>(change.Position);
        auto where = source.begin() + static_cast<std::ptrdiff_t>(at);
        switch (change.What) {
        case Kind::Insert: {
            const auto& record = change.Record ? change.Record : removed;
            source.insert(where, record);
            renumber(at, 1);
            order.insert(rowFor(record->Name, at), at);
            break;
        }
        case Kind::Remove:
            order.erase(rowFor(source[at]->Name, at));
            removed = *where;
            source.erase(where);
            renumber(at + 1, static_cast<std::uint32_t>(-1));
            break;
        case Kind::Replace:
            order.erase(rowFor(source[at]->Name, at));
            source[at] = change.Record;
            order.insert(rowFor(change.Record->Name, at), at);
            break;
        }
        keep = Follow(keep, change);
        benchmark::DoNotOptimize(order.data());
    }
}

void LiveChangeSubject(benchmark::State& state, std::size_t count)
{
    GridChanges(state, count, Pattern::Mixed, false);
    state.counters["target"] = 2.0;
}

void LiveChangeBaseline(benchmark::State& state, std::size_t count)
{
    HandWrittenChanges(state, count, Pattern::Mixed);
}

void LiveChangeSelectedSubject(benchmark::State& state, std::size_t count)
{
    GridChanges(state, count, Pattern::Mixed, true);
    state.counters["target"] = 1.1;
}

void LiveChangeSelectedBaseline(benchmark::State& state, std::size_t count)
{
    GridChanges(state, count, Pattern::Mixed, false);
}

// [SECTION] grid_insert_sorted: records taken out of a sorted grid's source and put back at
// other positions

void InsertSortedSubject(benchmark::State& state, std::size_t count)
{
    GridChanges(state, count, Pattern::Moves, false);
    state.counters["target"] = 2.0;
}

void InsertSortedBaseline(benchmark::State& state, std::size_t count)
{
    HandWrittenChanges(state, count, Pattern::Moves);
}

// [SECTION] grid_select_scroll: a record selected by value and scrolled into view

/// Selects records drawn from a fixed seed one after another in a grid sorted by name and
/// scrolls each into view through RowOf. `byHand`: the limit instead, which looks the row up in
/// a hash map from record to position and a table from position to row made beforehand, and
/// scrolls the same list the same way.
void SelectScroll(benchmark::State& state, std::size_t count, bool byHand)
{
    const auto& shipments = ShipmentsOf(count);
    auto grid = MakeGrid();
    auto source = bench::ListOf(shipments, count);
    grid->SetRecordSource(tk::Value(source));
    grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
    LayOut(*grid);
    auto& list = *grid->RecordList();
    std::unordered_map<const Shipment*, std::uint32_t> positions;
    std::vector<std::uint32_t> rows;
    if (byHand) {
        positions.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            positions.emplace(shipments[i].get(), i);
        }
        rows.resize(count);
        const auto& sorted = grid->InternalRecords()->Items();
        for (std::uint32_t row = 0; row < count; ++row) {
            rows[positions.at(sorted[row].As<std::shared_ptr<Shipment>>().get())] = row;
        }
    } else {
        // The grid's index of positions is filled once before timing, as the hand-written side
        // fills its map above: the first lookup in a list known to hold no repeats is a scan,
        // the second fills the index.
        benchmark::DoNotOptimize(grid->RowOf(source->Items().front()));
        benchmark::DoNotOptimize(grid->RowOf(source->Items().back()));
    }
    std::mt19937 random(5);
    std::int64_t misplaced = 0;
    for (auto _ : state) {
        const auto& record = source->Items()[random() % count];
        std::int32_t row = 0;
        if (byHand) {
            row = static_cast<std::int32_t>(
                rows[positions.at(record.As<std::shared_ptr<Shipment>>().get())]);
        } else {
            grid->SetSelectedRecord(record);
            row = grid->RowOf(record);
        }
        list.ScrollTo(static_cast<double>(row) * list.ActualRowHeight());
        LayOut(*grid);
        if (!list.RealisedCell(static_cast<std::size_t>(row))) {
            ++misplaced;
        }
    }
    if (misplaced > 0) {
        state.SkipWithError("a selected record was not scrolled into view");
    }
}

void SelectScrollSubject(benchmark::State& state, std::size_t count)
{
    SelectScroll(state, count, false);
    state.counters["target"] = 1.5;
}

void SelectScrollBaseline(benchmark::State& state, std::size_t count)
{
    SelectScroll(state, count, true);
}

// [SECTION] Registration

void Register(const std::string& suffix, std::size_t count)
{
    auto add = [&](const std::string& name, void (*run)(benchmark::State&, std::size_t)) {
        benchmark::RegisterBenchmark(name.c_str(), run, count)->Unit(benchmark::kMicrosecond);
    };
    add("grid_live_change_" + suffix + "/subject", LiveChangeSubject);
    add("grid_live_change_" + suffix + "/baseline", LiveChangeBaseline);
    add("grid_live_change_selected_" + suffix + "/subject", LiveChangeSelectedSubject);
    add("grid_live_change_selected_" + suffix + "/baseline", LiveChangeSelectedBaseline);
    add("grid_insert_sorted_" + suffix + "/subject", InsertSortedSubject);
    add("grid_insert_sorted_" + suffix + "/baseline", InsertSortedBaseline);
    add("grid_select_scroll_" + suffix + "/subject", SelectScrollSubject);
    add("grid_select_scroll_" + suffix + "/baseline", SelectScrollBaseline);
}

[[maybe_unused]] const bool registered = [] {
    Register("1m", million);
    const char* big = std::getenv("RATIOS_BIG");
    if (big != nullptr && std::string(big) == "1") {
        Register("10m", tenMillion);
    }
    return true;
}();

} // namespace
