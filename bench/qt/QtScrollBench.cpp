// qt_scroll_1m: scrolling one page of a 1,000,000-row list on the Qt platform (the list view
// realises the rows, the widgets follow, and the list is painted offscreen), against the same
// with 1,000 rows. Both lists recycle their cells; after warm-up no widget may be made.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "toolkit/Binding.h"
#include "toolkit/List.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ViewCell.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtApplication.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/views/Label.h"

namespace {

/// The Qt application of the program, on the offscreen display unless one is chosen.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "qt_bench";
    static char* argv[] = { name, nullptr };
    static std::unique_ptr<tk::qt::QtApplication> application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return std::make_unique<tk::qt::QtApplication>(argc, argv);
    }();
}

std::shared_ptr<tk::List> Rows(std::size_t count)
{
    std::vector<tk::Value> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        items.emplace_back("Shipment " + std::to_string(i));
    }
    return std::make_shared<tk::List>(std::move(items));
}

std::shared_ptr<tk::DataTemplate> LabelCells()
{
    return std::make_shared<tk::DataTemplate>([] {
        auto label = std::make_shared<tk::Label>();
        label->SetBinding(tk::Label::TextProperty, std::make_shared<tk::Binding>("."));
        auto cell = std::make_shared<tk::ViewCell>();
        cell->SetView(label);
        return std::static_pointer_cast<tk::Object>(cell);
    });
}

/// Scrolls page by page through 30,000 units of content starting at row `firstRow`, painting
/// the list after every page.
void ScrollPages(benchmark::State& state, std::size_t rowCount, std::size_t firstRow)
{
    EnsureApplication();
    auto platform = std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone);
    tk::Platform::Set(platform);
    auto list = std::make_shared<tk::ListView>(tk::ListViewCachingStrategy::RecycleElement);
    list->SetItemsSource(tk::Value(Rows(rowCount)));
    list->SetItemTemplate(LabelCells());
    auto page = std::make_shared<tk::ContentPage>();
    page->SetContent(list);
    platform->PresentMainPage(page);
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
