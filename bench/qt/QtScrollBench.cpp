// qt_scroll_1m: scrolling a 1,000,000-row grid page by page on the Qt platform (the grid's record
// list realises the rows, the widgets follow, and the list is painted offscreen after every
// page), against the same grid holding only the 1,000 records it scrolls through. Both show the
// same records with the same steps and recycle their rows: after warm-up no widget may be made.
//
// The figure is a few milliseconds a page, which a busy neighbour moves easily. So every timed
// iteration scrolls both grids in turns (each in a window of its own), the role's samples are
// registered alternately (subject, baseline, subject, ...), and each sample scrolls many pages:
// whatever slows the machine slows both roles alike.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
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
constexpr int turnsPerSample = 12;
constexpr int samplesPerRole = 5;

/// A grid with five columns and two-colour palettes, as the demo's results screen has, in a Qt
/// window of its own, scrolled page by page through `span` units from row `firstRow` and
/// painted after every page.
class ScrolledGrid {
public:
    ScrolledGrid(std::shared_ptr<tk::List> records, std::size_t firstRow)
        : platform_(std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone))
    {
        tk::Platform::Set(platform_);
        grid_ = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
        grid_->SetRecordSource(tk::Value(std::move(records)));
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

/// The shipments from `first` on, `count` of them, as a new record source.
std::shared_ptr<tk::List> Slice(std::size_t first, std::size_t count)
{
    const auto& shipments = bench::MillionShipments();
    auto begin = shipments.begin() + static_cast<std::ptrdiff_t>(first);
    return std::make_shared<tk::List>(
        std::vector<tk::Value>(begin, begin + static_cast<std::ptrdiff_t>(count)));
}

/// One sample of a role: both grids scroll `pagesPerTurn` pages in turns (which goes first
/// alternates), and the role's turns are timed.
void ScrollInTurns(benchmark::State& state, bool timeSubject)
{
    EnsureApplication();
    // Made in this order and destroyed in the other: each platform restores what the one before
    // it set up.
    ScrolledGrid subject(Slice(0, bench::MillionShipments().size()), firstShown);
    ScrolledGrid baseline(Slice(firstShown, smallCount), 0);
    subject.Scroll(warmUpPages);
    baseline.Scroll(warmUpPages);
    const std::array<std::size_t, 2> widgets { subject.WidgetCount(), baseline.WidgetCount() };

    ScrolledGrid& timed = timeSubject ? subject : baseline;
    ScrolledGrid& other = timeSubject ? baseline : subject;
    bool timedFirst = true;
    for (auto _ : state) {
        if (!timedFirst) {
            other.Scroll(pagesPerTurn);
        }
        auto begin = std::chrono::steady_clock::now();
        timed.Scroll(pagesPerTurn);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (timedFirst) {
            other.Scroll(pagesPerTurn);
        }
        timedFirst = !timedFirst;
    }
    if (subject.WidgetCount() != widgets[0] || baseline.WidgetCount() != widgets[1]) {
        state.SkipWithError("a widget was made while scrolling after warm-up");
    }
    if (timeSubject) {
        state.counters["target"] = 1.2;
    }
}

[[maybe_unused]] const bool registered = [] {
    for (int sample = 0; sample < samplesPerRole; ++sample) {
        for (bool subject : { true, false }) {
            benchmark::RegisterBenchmark(subject ? "qt_scroll_1m/subject" : "qt_scroll_1m/baseline",
                [subject](benchmark::State& state) { ScrollInTurns(state, subject); })
                ->UseManualTime()
                ->Iterations(turnsPerSample)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
