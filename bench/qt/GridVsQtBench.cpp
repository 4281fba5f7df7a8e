// The grid on the Qt platform against Qt's own table on the same records in the same run:
// grid_vs_qt_sort_text_1m, grid_vs_qt_sort_int_1m and grid_vs_qt_sort_two_keys_1m (name, then
// code) sort a million records and paint the first sorted page (the grid's SortKeys against
// QSortFilterProxyModel::sort under a QTableView, once per key, last key first);
// grid_first_paint_vs_qt_100k shows and paints 100,000 new records on a grid that is
// already shown (the grid's RecordSource against a QTableView over a QAbstractTableModel, grabbed
// offscreen); grid_new_first_paint_vs_qt_100k makes a brand-new grid, gives it 100,000 records,
// and shows and paints it in a shown window, against a new QTableView (without row numbers, with
// alternating row colours, as the grid looks) doing the same in a window of the same size;
// grid_hscroll_1m scrolls a shown 30-column grid of a million records sideways by one column
// and paints the window, against a QTableView (scrolled by pixels) over the same records.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <iterator>
#include <memory>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QString>
#include <QTableView>

#include "bench/grid/PalettedGrid.h"
#include "bench/grid/Shipments.h"
#include "bench/qt/QtBenchApplication.h"
#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/SortKeyList.h"
#include "toolkit/List.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"

namespace {

using bench::EnsureApplication;
using bench::ListOf;
using bench::MillionShipments;
using bench::Shipment;
using bench::Shipments;

/// Qt's peer: a table model over the same records, one column per member.
class ShipmentModel : public QAbstractTableModel {
public:
    void SetShipments(const Shipments* shipments, std::size_t count)
    {
        beginResetModel();
        shipments_ = shipments;
        count_ = count;
        names_.clear();
        cities_.clear();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(count_);
    }
    /// Columns past the fifth repeat the five members, for a table wider than the window.
    void SetColumnCount(int columns) { columns_ = columns; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : columns_;
    }
    /// Keeps the texts as QStrings, made once, as a Qt program that sorts its table would
    /// store them; without this, data() converts them on every call.
    void KeepTexts()
    {
        names_.clear();
        cities_.clear();
        names_.reserve(static_cast<qsizetype>(count_));
        cities_.reserve(static_cast<qsizetype>(count_));
        for (std::size_t row = 0; row < count_; ++row) {
            names_.push_back(QString::fromStdString((*shipments_)[row]->Name));
            cities_.push_back(QString::fromStdString((*shipments_)[row]->City));
        }
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        auto row = static_cast<std::size_t>(index.row());
        const Shipment& shipment = *(*shipments_)[row];
        bool kept = !names_.isEmpty();
        switch (index.column() % 5) {
        case 0:
            return kept ? names_[static_cast<qsizetype>(row)]
                        : QString::fromStdString(shipment.Name);
        case 1:
            return shipment.Id;
        case 2:
            return kept ? cities_[static_cast<qsizetype>(row)]
                        : QString::fromStdString(shipment.City);
        case 3:
            return shipment.Weight;
        default:
            return shipment.Code;
        }
    }

private:
    const Shipments* shipments_ = nullptr;
    std::size_t count_ = 0;
    QList<QString> names_;
    QList<QString> cities_;
    int columns_ = 5;
};

/// The grid in a page on the Qt platform, and the list widget it paints into.
struct QtGrid {
    std::shared_ptr<tk::qt::QtPlatform> Platform;
    std::shared_ptr<grid::RecordGrid> Grid;
    QWidget* ListWidget = nullptr;
    QImage Canvas;

    QtGrid()
    {
        EnsureApplication();
        Platform = std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone);
        tk::Platform::Set(Platform);
        Grid = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(Grid);
        Platform->PresentMainPage(page);
        Grid->SetRecordSource(tk::Value(std::make_shared<tk::List>()));
        Platform->Window().Sync();
        auto& renderer = static_cast<tk::qt::ListViewRenderer&>(
            *Platform->Window().RendererFor(*Grid->RecordList()));
        ListWidget = renderer.Widget();
        Canvas = QImage(ListWidget->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~QtGrid()
    {
        Platform->Window().SetRoot(nullptr);
        tk::Platform::Set(nullptr);
    }
    QtGrid(const QtGrid&) = delete;
    QtGrid& operator=(const QtGrid&) = delete;

    void Paint()
    {
        Platform->Window().Sync();
        QPainter painter(&Canvas);
        ListWidget->render(&painter);
    }
};

/// Sorts by the keys `keys` names ("0,4": column 0, then column 4) and paints.
void GridSort(benchmark::State& state, const char* keys)
{
    QtGrid shown;
    auto source = ListOf(MillionShipments(), MillionShipments().size());
    auto empty = std::make_shared<tk::List>();
    auto sortKeys = grid::SortKeyList::Parse(keys);
    for (auto _ : state) {
        state.PauseTiming();
        shown.Grid->SetSortKeys(nullptr);
        shown.Grid->SetRecordSource(tk::Value(empty));
        shown.Grid->SetRecordSource(tk::Value(source));
        shown.Paint();
        state.ResumeTiming();
        shown.Grid->SetSortKeys(sortKeys);
        shown.Paint();
    }
    benchmark::DoNotOptimize(shown.Canvas.constBits());
    state.counters["target"] = 0.1;
}

/// Sorts by `columns`, last key first: a stable sort per key, as a Qt program orders a proxy
/// model by several columns.
void QtSort(benchmark::State& state, std::initializer_list<int> columns)
{
    EnsureApplication();
    ShipmentModel model;
    model.SetShipments(&MillionShipments(), MillionShipments().size());
    model.KeepTexts();
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.resize(400, 700);
    view.setModel(&proxy);
    for (auto _ : state) {
        state.PauseTiming();
        proxy.sort(-1);
        benchmark::DoNotOptimize(view.grab());
        state.ResumeTiming();
        for (auto column = std::rbegin(columns); column != std::rend(columns); ++column) {
            proxy.sort(*column, Qt::AscendingOrder);
        }
        benchmark::DoNotOptimize(view.grab());
    }
}

void GridSortTextSubject(benchmark::State& state)
{
    GridSort(state, "0");
}
void GridSortTextBaseline(benchmark::State& state)
{
    QtSort(state, { 0 });
}
void GridSortIntSubject(benchmark::State& state)
{
    GridSort(state, "4");
}
void GridSortIntBaseline(benchmark::State& state)
{
    QtSort(state, { 4 });
}
void GridSortTwoKeysSubject(benchmark::State& state)
{
    GridSort(state, "0,4");
}
void GridSortTwoKeysBaseline(benchmark::State& state)
{
    QtSort(state, { 0, 4 });
}

constexpr std::size_t firstPaintCount = 100'000;

void GridFirstPaintSubject(benchmark::State& state)
{
    QtGrid shown;
    auto empty = std::make_shared<tk::List>();
    for (auto _ : state) {
        state.PauseTiming();
        auto source = ListOf(MillionShipments(), firstPaintCount);
        shown.Grid->SetRecordSource(tk::Value(empty));
        shown.Paint();
        state.ResumeTiming();
        shown.Grid->SetRecordSource(tk::Value(source));
        shown.Paint();
    }
    benchmark::DoNotOptimize(shown.Canvas.constBits());
    state.counters["target"] = 1.0;
}

void GridFirstPaintBaseline(benchmark::State& state)
{
    EnsureApplication();
    ShipmentModel model;
    QTableView view;
    view.resize(400, 700);
    view.setModel(&model);
    static const Shipments none;
    for (auto _ : state) {
        state.PauseTiming();
        model.SetShipments(&none, 0);
        benchmark::DoNotOptimize(view.grab());
        state.ResumeTiming();
        model.SetShipments(&MillionShipments(), firstPaintCount);
        benchmark::DoNotOptimize(view.grab());
    }
}

/// Runs what a window shown on screen would run before its first frame: queued syncs and
/// layouts, then deferred deletes.
void SettleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void NewGridFirstPaintSubject(benchmark::State& state)
{
    EnsureApplication();
    auto platform = std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone);
    tk::Platform::Set(platform);
    auto& window = platform->Window();
    window.show();
    SettleEvents();
    QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::shared_ptr<grid::RecordGrid> grid;
    auto showNewGrid = [&](const std::shared_ptr<tk::List>& source) {
        grid = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
        grid->SetRecordSource(tk::Value(source));
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(grid);
        platform->PresentMainPage(page);
        SettleEvents();
        QPainter painter(&canvas);
        window.render(&painter);
    };
    auto takeDown = [&] {
        window.SetRoot(nullptr);
        grid.reset();
        SettleEvents();
    };
    // One round before timing loads what any first window loads once (fonts, styles, icons).
    showNewGrid(ListOf(MillionShipments(), firstPaintCount));
    for (auto _ : state) {
        state.PauseTiming();
        takeDown();
        auto source = ListOf(MillionShipments(), firstPaintCount);
        state.ResumeTiming();
        showNewGrid(source);
    }
    benchmark::DoNotOptimize(canvas.constBits());
    // The figure counts only if the rows were really painted with their records' text.
    auto* renderer = dynamic_cast<tk::qt::ListViewRenderer*>(
        grid ? window.RendererFor(*grid->RecordList()) : nullptr);
    auto expected = QString::fromStdString(MillionShipments()[0]->Name);
    if (renderer == nullptr || renderer->CellText(0, 0) != expected
        || renderer->ColumnCount() != 5) {
        state.SkipWithError("the new grid did not show its first record");
    }
    takeDown();
    tk::Platform::Set(nullptr);
    state.counters["target"] = 0.9;
}

void NewGridFirstPaintBaseline(benchmark::State& state)
{
    EnsureApplication();
    QWidget window;
    // The size the grid's window takes on this screen.
    window.resize(tk::qt::QtPlatform(tk::TargetIdiom::Phone).Window().size());
    window.show();
    SettleEvents();
    QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
    std::unique_ptr<QTableView> view;
    std::unique_ptr<ShipmentModel> model;
    auto showNewTable = [&] {
        model = std::make_unique<ShipmentModel>();
        model->SetShipments(&MillionShipments(), firstPaintCount);
        view = std::make_unique<QTableView>(&window);
        // Looking like the grid: no row numbers, alternating row colours.
        view->verticalHeader()->hide();
        view->setAlternatingRowColors(true);
        view->setModel(model.get());
        view->setGeometry(window.rect());
        view->show();
        SettleEvents();
        QPainter painter(&canvas);
        window.render(&painter);
    };
    auto takeDown = [&] {
        view.reset();
        model.reset();
        SettleEvents();
    };
    showNewTable();
    for (auto _ : state) {
        state.PauseTiming();
        takeDown();
        state.ResumeTiming();
        showNewTable();
    }
    benchmark::DoNotOptimize(canvas.constBits());
    if (!view || view->model()->rowCount() != static_cast<int>(firstPaintCount)) {
        state.SkipWithError("the table did not take its records");
    }
    takeDown();
}

constexpr int wideColumns = 30;
constexpr double wideColumnWidth = 120;

/// One sideways step: the next column's width, back again at the end.
double SidewaysStep(double offset, double limit)
{
    return offset + wideColumnWidth > limit ? -offset : wideColumnWidth;
}

void GridHorizontalScrollSubject(benchmark::State& state)
{
    EnsureApplication();
    auto platform = std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone);
    tk::Platform::Set(platform);
    auto& window = platform->Window();
    auto grid = std::make_shared<grid::RecordGrid>();
    auto columns = std::make_shared<grid::ColumnList>();
    const char* members[] = { "Name", "Id", "City", "Weight", "Code" };
    for (int i = 0; i < wideColumns; ++i) {
        auto column = std::make_shared<grid::GridColumn>();
        column->SetHeaderText(members[i % 5]);
        column->SetValuePath(std::string(members[i % 5]));
        column->SetWidth(tk::GridLength(wideColumnWidth));
        columns->Add(tk::Value(column));
    }
    grid->SetColumns(columns);
    grid->SetRecordSource(tk::Value(ListOf(MillionShipments(), MillionShipments().size())));
    auto page = std::make_shared<tk::ContentPage>();
    page->SetContent(grid);
    platform->PresentMainPage(page);
    window.show();
    SettleEvents();
    QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
    double limit = wideColumns * wideColumnWidth;
    for (auto _ : state) {
        grid->RecordList()->SendSidewaysScroll(SidewaysStep(grid->HorizontalOffset(), limit));
        SettleEvents();
        platform->Window().Sync();
        QPainter painter(&canvas);
        window.render(&painter);
    }
    benchmark::DoNotOptimize(canvas.constBits());
    if (grid->HorizontalOffset() <= 0 && state.iterations() > 1) {
        state.SkipWithError("the grid did not scroll sideways");
    }
    state.counters["target"] = 1.0;
    window.SetRoot(nullptr);
    tk::Platform::Set(nullptr);
}

void GridHorizontalScrollBaseline(benchmark::State& state)
{
    EnsureApplication();
    ShipmentModel model;
    model.SetColumnCount(wideColumns);
    model.SetShipments(&MillionShipments(), MillionShipments().size());
    QTableView view;
    view.resize(tk::qt::QtPlatform(tk::TargetIdiom::Phone).Window().size());
    view.setModel(&model);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.horizontalHeader()->setDefaultSectionSize(static_cast<int>(wideColumnWidth));
    view.show();
    SettleEvents();
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    auto* bar = view.horizontalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + static_cast<int>(SidewaysStep(bar->value(), bar->maximum())));
        SettleEvents();
        QPainter painter(&canvas);
        view.render(&painter);
    }
    benchmark::DoNotOptimize(canvas.constBits());
}

} // namespace

BENCHMARK(GridSortTextSubject)
    ->Name("grid_vs_qt_sort_text_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(GridSortTextBaseline)
    ->Name("grid_vs_qt_sort_text_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(GridSortIntSubject)
    ->Name("grid_vs_qt_sort_int_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(GridSortIntBaseline)
    ->Name("grid_vs_qt_sort_int_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(GridSortTwoKeysSubject)
    ->Name("grid_vs_qt_sort_two_keys_1m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(GridSortTwoKeysBaseline)
    ->Name("grid_vs_qt_sort_two_keys_1m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(GridFirstPaintSubject)
    ->Name("grid_first_paint_vs_qt_100k/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(GridFirstPaintBaseline)
    ->Name("grid_first_paint_vs_qt_100k/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(NewGridFirstPaintSubject)
    ->Name("grid_new_first_paint_vs_qt_100k/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(NewGridFirstPaintBaseline)
    ->Name("grid_new_first_paint_vs_qt_100k/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(GridHorizontalScrollSubject)
    ->Name("grid_hscroll_1m/subject")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(GridHorizontalScrollBaseline)
    ->Name("grid_hscroll_1m/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
