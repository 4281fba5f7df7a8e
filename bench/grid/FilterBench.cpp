// The grid's quick filter at a million rows, against hand-written scans of the same cell texts:
// one more character typed (grid_filter_1m: only the rows shown are read again) and the first
// character from no filter (grid_filter_first_1m: every cell is read and formatted).

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/grid/PalettedGrid.h"
#include "bench/grid/Shipments.h"
#include "grid/RecordGrid.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t million = 1'000'000;
// Names and cities are random lower-case letters: "q" keeps about a third of the records and
// "qu" about one in twenty of those.
constexpr const char* firstText = "Q";
constexpr const char* nextText = "Qu";

std::shared_ptr<grid::RecordGrid> MakeGrid()
{
    static auto platform = tk::HeadlessPlatform::Install();
    auto grid = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
    grid->SetRecordSource(tk::Value(bench::ListOf(bench::MillionShipments(), million)));
    grid->Measure(600, 480);
    grid->Layout({ 0, 0, 600, 480 });
    return grid;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The hand-written filter: each record's cells as text, lower case, side by side with a
// separator between cells, and a scan with std::string_view::find.
struct HandTexts {
    std::string Texts;
    std::vector<std::size_t> Ends;

    std::string_view Of(std::size_t i) const
    {
        std::size_t begin = i == 0 ? 0 : Ends[i - 1];
        return std::string_view(Texts).substr(begin, Ends[i] - begin);
    }
};

void AppendLower(std::string& out, std::string_view text)
{
    std::size_t at = out.size();
    out.append(text);
    for (char* c = out.data() + at; c != out.data() + out.size(); ++c) {
        *c = static_cast<char>(*c + (static_cast<unsigned char>(*c - 'A') < 26 ? 'a' - 'A' : 0));
    }
}

template <class Number> void AppendNumber(std::string& out, Number value)
{
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

HandTexts ReadTexts()
{
    HandTexts texts;
    const auto& shipments = bench::MillionShipments();
    texts.Texts.reserve(shipments.size() * 48);
    texts.Ends.reserve(shipments.size());
    for (const auto& s : shipments) {
        texts.Texts.push_back('\x1f');
        AppendLower(texts.Texts, s->Name);
        texts.Texts.push_back('\x1f');
        AppendNumber(texts.Texts, s->Id);
        texts.Texts.push_back('\x1f');
        AppendLower(texts.Texts, s->City);
        texts.Texts.push_back('\x1f');
        AppendNumber(texts.Texts, s->Weight);
        texts.Texts.push_back('\x1f');
        AppendNumber(texts.Texts, s->Code);
        texts.Ends.push_back(texts.Texts.size());
    }
    return texts;
}

std::vector<std::uint32_t> Scan(const HandTexts& texts, std::string_view needle)
{
    std::vector<std::uint32_t> shown;
    for (std::size_t i = 0; i < texts.Ends.size(); ++i) {
        if (texts.Of(i).find(needle) != std::string_view::npos) {
            shown.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return shown;
}

void Narrow(const HandTexts& texts, std::vector<std::uint32_t>& shown, std::string_view needle)
{
    std::erase_if(
        shown, [&](std::uint32_t i) { return texts.Of(i).find(needle) == std::string_view::npos; });
}

// The rows the hand-written scan keeps for `needle`, which the grid must show too: the
// baselines read the same texts and match them the same way.
std::size_t HandRows(std::string_view needle)
{
    static const HandTexts texts = ReadTexts();
    return Scan(texts, needle).size();
}

void CheckRows(benchmark::State& state, const grid::RecordGrid& grid, std::string_view needle)
{
    if (grid.RecordList()->ItemCount() != HandRows(needle)) {
        state.SkipWithError("the grid shows other rows than the hand-written scan keeps");
    }
}

void NextSubject(benchmark::State& state)
{
    auto grid = MakeGrid();
    for (auto _ : state) {
        grid->SetFilterText(firstText);
        auto start = Clock::now();
        grid->SetFilterText(nextText);
        state.SetIterationTime(Seconds(start));
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().size());
    }
    CheckRows(state, *grid, "qu");
    state.counters["target"] = 1.5;
}

void NextBaseline(benchmark::State& state)
{
    auto texts = ReadTexts();
    for (auto _ : state) {
        auto shown = Scan(texts, "q");
        auto start = Clock::now();
        Narrow(texts, shown, "qu");
        state.SetIterationTime(Seconds(start));
        benchmark::DoNotOptimize(shown.data());
    }
}

void FirstSubject(benchmark::State& state)
{
    for (auto _ : state) {
        auto grid = MakeGrid();
        auto start = Clock::now();
        grid->SetFilterText(firstText);
        state.SetIterationTime(Seconds(start));
        benchmark::DoNotOptimize(grid->RecordList()->RealisedRows().size());
        CheckRows(state, *grid, "q");
    }
    state.counters["target"] = 2.0;
}

void FirstBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        auto start = Clock::now();
        auto texts = ReadTexts();
        auto shown = Scan(texts, "q");
        state.SetIterationTime(Seconds(start));
        benchmark::DoNotOptimize(shown.data());
    }
}

} // namespace

BENCHMARK(NextSubject)
    ->Name("grid_filter_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(NextBaseline)
    ->Name("grid_filter_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(FirstSubject)
    ->Name("grid_filter_first_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(FirstBaseline)
    ->Name("grid_filter_first_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
