// qt_scroll_1m: scrolling a 1,000,000-row grid page by page on the Qt platform (the grid's record
// list realises the rows, the widgets follow, and the list is painted offscreen after every
// page), against the same grid holding only the 1,000 records it scrolls through. Both show the
// same records with the same steps and recycle their rows: after warm-up no widget may be made.
//
// The figure is a few milliseconds a page, which a busy neighbour moves easily. So the two grids
// (each in a window of its own) scroll in turns of many pages, which of them goes first
// alternating, and both roles' figures come from their turns in the same samples: whatever
// slows the machine slows both alike. A turn is timed by the processor time of the UI thread,
// which does all of the work (layout, widgets, painting), so time the system gives to other
// programs is not counted for either. A sample is measured when either of its roles is first
// reported, and the samples of the two roles alternate (subject, baseline, subject, ...).
#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "bench/grid/PalettedGrid.h"
#include "bench/grid/Shipments.h"
#include "bench/qt/QtBenchApplication.h"
#include "grid/RecordGrid.h"
#include "grid/RowColorPalette.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"

namespace {

using bench::EnsureApplication;

/// Where the big grid's scroll starts; the small grid holds the 1,000 records from here on.
constexpr std::size_t firstShown = 500'000;
constexpr std::size_t smallCount = 1'000;
/// Content scrolled through before going back to the first row (about 700 rows).
constexpr double span = 30000;
constexpr int warmUpPages = 60;
constexpr int pagesPerTurn = 8;
constexpr std::size_t turnsPerSample = 30;
constexpr int samplesPerRole = 4;

/// A grid with five columns and two-colour palettes, as the demo's results screen has, in a Qt
/// window of its own, scrolled page by page through `span` units from row `firstRow` and
/// painted after every page.
class ScrolledGrid {
public:
    ScrolledGrid(const std::shared_ptr<tk::List>& records, std::size_t firstRow)
        : platform_(std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone))
    {
        tk::Platform::Set(platform_);
        grid_ = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
        grid_->SetRecordSource(tk::Value(records));
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(grid_);
        platform_->PresentMainPage(page);
        list_ = grid_->RecordList();
        renderer_
            = &static_cast<tk::qt::ListViewRenderer&>(*platform_->Window().RendererFor(*list_));
        canvas_ = QImage(renderer_->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
        start_ = double(firstRow) * list_->ActualRowHeight();
        pageHeight_ = list_->ViewportHeight();
        list_->ScrollTo(start_);
        platform_->Window().Sync();
    }
    ScrolledGrid(const ScrolledGrid&) = delete;
    ScrolledGrid& operator=(const ScrolledGrid&) = delete;
    ~ScrolledGrid()
    {
        platform_->Window().SetRoot(nullptr);
        tk::Platform::Set(nullptr);
    }

    /// Scrolls `pages` pages on (back to the first row at the end of the span), painting the
    /// list after each.
    void Scroll(int pages)
    {
        tk::Platform::Set(platform_);
        for (int i = 0; i < pages; ++i) {
            double next = list_->ScrollY() + pageHeight_;
            renderer_->ScrollBy(next < start_ + span ? pageHeight_ : start_ - list_->ScrollY());
            QPainter painter(&canvas_);
            renderer_->Widget()->render(&painter);
        }
        benchmark::DoNotOptimize(canvas_.constBits());
    }
    std::size_t WidgetCount() const
    {
        return platform_->Window().RealisedCount() + renderer_->RowWidgetCount();
    }

private:
    std::shared_ptr<tk::qt::QtPlatform> platform_;
    std::shared_ptr<grid::RecordGrid> grid_;
    std::shared_ptr<tk::ListView> list_;
    tk::qt::ListViewRenderer* renderer_ = nullptr;
    QImage canvas_;
    double start_ = 0;
    double pageHeight_ = 0;
};

/// Processor time the calling thread has used, in seconds.
double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// The shipments from `first` on, `count` of them, as a new record source.
std::shared_ptr<tk::List> Slice(std::size_t first, std::size_t count)
{
    const auto& shipments = bench::MillionShipments();
    auto begin = shipments.begin() + static_cast<std::ptrdiff_t>(first);
    return std::make_shared<tk::List>(
        std::vector<tk::Value>(begin, begin + static_cast<std::ptrdiff_t>(count)));
}

/// One sample: the processor seconds of each turn, by role (subject, baseline).
struct Sample {
    std::array<std::vector<double>, 2> Turns;
    bool MadeWidgets = false;
    /// Which roles were reported from it: a role asked for again (repetitions) gets a new one.
    std::array<bool, 2> Reported {};
};

/// Makes both grids, warms them up, then scrolls them `pagesPerTurn` pages in turns.
Sample MeasureSample()
{
    EnsureApplication();
    // Made in this order and destroyed in the other: each platform restores what the one before
    // it set up.
    ScrolledGrid subject(Slice(0, bench::MillionShipments().size()), firstShown);
    ScrolledGrid baseline(Slice(firstShown, smallCount), 0);
    const std::array<ScrolledGrid*, 2> grids { &subject, &baseline };
    std::array<std::size_t, 2> widgets {};
    for (std::size_t role = 0; role < 2; ++role) {
        grids[role]->Scroll(warmUpPages);
        widgets[role] = grids[role]->WidgetCount();
    }
    Sample sample;
    for (std::size_t turn = 0; turn < turnsPerSample; ++turn) {
        for (std::size_t step = 0; step < 2; ++step) {
            std::size_t role = (turn + step) % 2;
            double begin = ThreadSeconds();
            grids[role]->Scroll(pagesPerTurn);
            sample.Turns[role].push_back(ThreadSeconds() - begin);
        }
    }
    for (std::size_t role = 0; role < 2; ++role) {
        sample.MadeWidgets = sample.MadeWidgets || grids[role]->WidgetCount() != widgets[role];
    }
    return sample;
}

/// Reports the turns of `role` (0 subject, 1 baseline) in sample `index`, one an iteration.
void ReportTurns(benchmark::State& state, int index, std::size_t role)
{
    static std::map<int, Sample> samples;
    auto sample = samples.find(index);
    if (sample == samples.end() || sample->second.Reported[role]) {
        sample = samples.insert_or_assign(index, MeasureSample()).first;
    }
    sample->second.Reported[role] = true;
    const auto& turns = sample->second.Turns[role];
    if (sample->second.MadeWidgets) {
        state.SkipWithError("a widget was made while scrolling after warm-up");
    }
    std::size_t turn = 0;
    for (auto _ : state) {
        state.SetIterationTime(turns.at(turn++));
    }
    if (role == 0) {
        state.counters["target"] = 1.2;
    }
}

[[maybe_unused]] const bool registered = [] {
    for (int sample = 0; sample < samplesPerRole; ++sample) {
        for (std::size_t role = 0; role < 2; ++role) {
            benchmark::RegisterBenchmark(
                role == 0 ? "qt_scroll_1m/subject" : "qt_scroll_1m/baseline",
                [sample, role](benchmark::State& state) { ReportTurns(state, sample, role); })
                ->UseManualTime()
                ->Iterations(turnsPerSample)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
