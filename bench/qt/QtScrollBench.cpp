// qt_scroll_1m: scrolling one page of a 1,000,000-row grid on the Qt platform (the grid's record
// list realises the rows, the widgets follow, and the list is painted offscreen), against the
// same grid with 1,000 rows. Both recycle their rows; after warm-up no widget may be made.
#include <benchmark/benchmark.h>

#include <memory>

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

/// A grid with five columns and two-colour palettes, as the demo's results screen has.
std::shared_ptr<grid::RecordGrid> MakeGrid(std::size_t rowCount)
{
    auto grid = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
    grid->SetRecordSource(tk::Value(bench::ListOf(bench::MillionShipments(), rowCount)));
    return grid;
}

/// Scrolls page by page through 30,000 units of content starting at row `firstRow`, painting
/// the list after every page.
void ScrollPages(benchmark::State& state, std::size_t rowCount, std::size_t firstRow)
{
    EnsureApplication();
    auto platform = std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone);
    tk::Platform::Set(platform);
    auto grid = MakeGrid(rowCount);
    auto page = std::make_shared<tk::ContentPage>();
    page->SetContent(grid);
    platform->PresentMainPage(page);
    auto list = grid->RecordList();
    auto& renderer = static_cast<tk::qt::ListViewRenderer&>(*platform->Window().RendererFor(*list));
    QWidget* listWidget = renderer.Widget();
    QImage canvas(listWidget->size(), QImage::Format_ARGB32_Premultiplied);

    const double start = double(firstRow) * list->ActualRowHeight();
    const double span = 30000;
    const double pageHeight = list->ViewportHeight();
    list->ScrollTo(start);
    platform->Window().Sync();
    auto scrollOnePage = [&] {
        double next = list->ScrollY() + pageHeight;
        renderer.ScrollBy(next < start + span ? pageHeight : start - list->ScrollY());
        QPainter painter(&canvas);
        listWidget->render(&painter);
    };
    for (int i = 0; i < 60; ++i) {
        scrollOnePage();
    }
    std::size_t widgets = platform->Window().RealisedCount() + renderer.RowWidgetCount();

    for (auto _ : state) {
        scrollOnePage();
    }
    if (platform->Window().RealisedCount() + renderer.RowWidgetCount() != widgets) {
        state.SkipWithError("a widget was made while scrolling after warm-up");
    }
    benchmark::DoNotOptimize(canvas.constBits());
    platform->Window().SetRoot(nullptr);
    tk::Platform::Set(nullptr);
}

void QtScroll1mSubject(benchmark::State& state)
{
    ScrollPages(state, 1'000'000, 500'000);
    state.counters["target"] = 1.2;
}

void QtScroll1mBaseline(benchmark::State& state)
{
    ScrollPages(state, 1'000, 0);
}

BENCHMARK(QtScroll1mSubject)->Name("qt_scroll_1m/subject")->Unit(benchmark::kMicrosecond);
BENCHMARK(QtScroll1mBaseline)->Name("qt_scroll_1m/baseline")->Unit(benchmark::kMicrosecond);

} // namespace
