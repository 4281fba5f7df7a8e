// The grid on a paged SQLite source against Qt's SQL models under a QTableView, on the same
// table of 10 million rows in the same run (100 million would take several GB of disk and
// minutes to build; 10M is what this machine affords). The table is built once, with indexes
// on the sortable columns, into a cache folder beside this program, so only the first run pays.
//
// paged_first_paint_10m: open the table in a new grid and paint its first rows, against
//   QSqlQueryModel + QTableView on a new connection.
// paged_jump_to_end_10m: scroll a shown table to its last row and paint it, against the same
//   with Qt, which must fetch every row before its scroll bar reaches the end; Qt's run is cut
//   at 60 s (or 4 GB resident), and the counter qt_capped says whether it was.
// paged_sort_10m: a header tap on an indexed column to painted rows, against
//   QSqlTableModel::sort.
// paged_rss_10m_mb: how far resident memory grows from before the grid opens the table to after
//   it visited 1,000 random positions, in MB (the baseline is one MB).
//
// Index of this file:
// [SECTION] The table
// [SECTION] The grid on the Qt platform
// [SECTION] Figures
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QTableView>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>
#include <boost/describe/class.hpp>

#include "bench/grid/PalettedGrid.h"
#include "bench/qt/QtBenchApplication.h"
#include "grid/sql/SqliteRecordSource.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"

namespace {

// [SECTION] The table

struct PagedShipment {
    std::string Name;
    std::int64_t Id = 0;
    std::string City;
    double Weight = 0;
    std::int64_t Code = 0;
};
BOOST_DESCRIBE_STRUCT(PagedShipment, (), (Name, Id, City, Weight, Code))

constexpr std::int64_t tableRows = 10'000'000;
constexpr const char* tableName = "shipments";

/// The table's file, built on first use.
const std::string& TablePath()
{
    static const std::string path = [] {
        auto folder = std::filesystem::canonical("/proc/self/exe").parent_path() / "paged-cache";
        std::filesystem::create_directories(folder);
        auto file = folder / "shipments_10m.db";
        if (std::filesystem::exists(file)) {
            return file.string();
        }
        auto building = folder / "shipments_10m.db.building";
        std::filesystem::remove(building);
        {
            SQLite::Database db(building.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("PRAGMA journal_mode = OFF");
            db.exec("PRAGMA synchronous = OFF");
            db.exec("CREATE TABLE shipments (Name TEXT NOT NULL, Id INTEGER NOT NULL, "
                    "City TEXT NOT NULL, Weight REAL NOT NULL, Code INTEGER NOT NULL)");
            SQLite::Transaction transaction(db);
            SQLite::Statement insert(db, "INSERT INTO shipments VALUES (?, ?, ?, ?, ?)");
            std::mt19937_64 random(2024);
            const char* cities[] = { "Oslo", "Bergen", "Trondheim", "Stavanger", "Aarhus", "Odense",
                "Malmo", "Uppsala", "Turku", "Tampere" };
            for (std::int64_t i = 0; i < tableRows; ++i) {
                insert.reset();
                insert.bind(1, "shipment-" + std::to_string(random() % 100'000'000));
                insert.bind(2, static_cast<int64_t>(i + 1));
                insert.bind(3, cities[random() % 10]);
                insert.bind(4, static_cast<double>(random() % 1'000'000) / 100.0);
                insert.bind(5, static_cast<int64_t>(random() % 1'000'000));
                insert.exec();
            }
            transaction.commit();
            db.exec("CREATE INDEX shipments_name ON shipments (Name)");
            db.exec("CREATE INDEX shipments_weight ON shipments (Weight)");
            db.exec("CREATE INDEX shipments_code ON shipments (Code)");
            db.exec("PRAGMA journal_mode = WAL");
        }
        std::filesystem::rename(building, file);
        return file.string();
    }();
    return path;
}

/// The Name of the row with `rowid`, as the engine holds it.
QString NameOfRow(std::int64_t rowid)
{
    SQLite::Database db(TablePath(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT Name FROM shipments WHERE rowid = ?");
    query.bind(1, static_cast<int64_t>(rowid));
    return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
}

/// The Name of the row with the smallest weight (ties by rowid), the first row sorted by weight.
QString LightestName()
{
    SQLite::Database db(TablePath(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT Name FROM shipments ORDER BY Weight, rowid LIMIT 1");
    return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
}

std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

/// Runs what a shown window runs between frames.
void SettleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Waits for the next events, as an application's event loop does, and runs them; a timer
/// wakes it at least every 10 ms.
void AwaitEvents()
{
    static QTimer* wake = [] {
        auto* timer = new QTimer();
        timer->start(10);
        return timer;
    }();
    static_cast<void>(wake);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// [SECTION] The grid on the Qt platform

/// A page with a paged grid on the Qt platform, in a shown window.
class PagedWindow {
public:
    PagedWindow()
    {
        bench::EnsureApplication();
        platform_ = std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone);
        tk::Platform::Set(platform_);
        platform_->Window().show();
        SettleEvents();
        canvas_ = QImage(platform_->Window().size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~PagedWindow()
    {
        Close();
        tk::Platform::Set(nullptr);
    }
    PagedWindow(const PagedWindow&) = delete;
    PagedWindow& operator=(const PagedWindow&) = delete;

    /// A new grid on a new source over the table, shown.
    void Open()
    {
        grid_ = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
        grid_->SetRecordSource(
            tk::Value(grid::SqliteRecordSource::Open<PagedShipment>(TablePath(), tableName)));
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(grid_);
        platform_->PresentMainPage(page);
    }
    void Close()
    {
        platform_->Window().SetRoot(nullptr);
        grid_.reset();
        SettleEvents();
    }

    /// Runs the event loop until row `row` is painted showing `name`; false after 30 s.
    bool PaintUntil(std::size_t row, const QString& name)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            SettleEvents();
            auto* renderer = dynamic_cast<tk::qt::ListViewRenderer*>(
                platform_->Window().RendererFor(*grid_->RecordList()));
            if (renderer != nullptr && renderer->CellText(row, 0) == name) {
                QPainter painter(&canvas_);
                platform_->Window().render(&painter);
                return true;
            }
            AwaitEvents();
        }
        return false;
    }
    /// Runs the event loop until the grid knows the table's row count.
    bool AwaitCount()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (grid_->RecordList()->ItemCount() != static_cast<std::size_t>(tableRows)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            AwaitEvents();
        }
        return true;
    }

    grid::RecordGrid& Grid() { return *grid_; }

private:
    std::shared_ptr<tk::qt::QtPlatform> platform_;
    std::shared_ptr<grid::RecordGrid> grid_;
    QImage canvas_;
};

/// A shown window of the grid's window's size, for Qt's tables.
class QtWindow : public QWidget {
public:
    QtWindow()
    {
        bench::EnsureApplication();
        resize(tk::qt::QtPlatform(tk::TargetIdiom::Phone).Window().size());
        show();
        SettleEvents();
    }
};

/// Qt's peer: a new connection and a QTableView over a model of the table, in `window`.
class QtTable {
public:
    QtTable(QWidget& window, bool tableModel)
        : window_(window)
        , canvas_(window.size(), QImage::Format_ARGB32_Premultiplied)
    {
        static int connections = 0;
        connection_ = QString("paged%1").arg(++connections);
        auto db = QSqlDatabase::addDatabase("QSQLITE", connection_);
        db.setDatabaseName(QString::fromStdString(TablePath()));
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!db.open()) {
            return;
        }
        if (tableModel) {
            auto model = std::make_unique<QSqlTableModel>(nullptr, db);
            model->setTable(tableName);
            model->select();
            tableModel_ = model.get();
            model_ = std::move(model);
        } else {
            auto model = std::make_unique<QSqlQueryModel>();
            model->setQuery(QSqlQuery("SELECT Name, Id, City, Weight, Code FROM shipments", db));
            model_ = std::move(model);
        }
        view_ = std::make_unique<QTableView>(&window_);
        view_->verticalHeader()->hide();
        view_->setAlternatingRowColors(true);
        view_->setModel(model_.get());
        view_->setGeometry(window_.rect());
        view_->show();
        Paint();
    }
    ~QtTable()
    {
        view_.reset();
        model_.reset();
        SettleEvents();
        QSqlDatabase::removeDatabase(connection_);
    }
    QtTable(const QtTable&) = delete;
    QtTable& operator=(const QtTable&) = delete;

    void Paint()
    {
        SettleEvents();
        QPainter painter(&canvas_);
        window_.render(&painter);
    }
    QString CellText(int row) const { return model_->index(row, 0).data().toString(); }
    QSqlQueryModel& Model() { return *model_; }
    QSqlTableModel* TableModel() { return tableModel_; }
    QTableView& View() { return *view_; }

private:
    QWidget& window_;
    QImage canvas_;
    QString connection_;
    std::unique_ptr<QSqlQueryModel> model_;
    QSqlTableModel* tableModel_ = nullptr;
    std::unique_ptr<QTableView> view_;
};

// [SECTION] Figures

void FirstPaintSubject(benchmark::State& state)
{
    const QString first = NameOfRow(1);
    PagedWindow window;
    bool painted = true;
    for (auto _ : state) {
        window.Open();
        painted = window.PaintUntil(0, first) && painted;
        state.PauseTiming();
        window.Close();
        state.ResumeTiming();
    }
    if (!painted) {
        state.SkipWithError("the grid did not paint the table's first row");
    }
    state.counters["target"] = 1.0;
}

void FirstPaintBaseline(benchmark::State& state)
{
    const QString first = NameOfRow(1);
    QtWindow window;
    bool painted = true;
    for (auto _ : state) {
        auto table = std::make_unique<QtTable>(window, false);
        state.PauseTiming();
        painted = table->CellText(0) == first && painted;
        // The table goes down outside the timing, as the grid does.
        table.reset();
        state.ResumeTiming();
    }
    if (!painted) {
        state.SkipWithError("the table did not show the first row");
    }
}

void JumpToEndSubject(benchmark::State& state)
{
    const QString last = NameOfRow(tableRows);
    PagedWindow window;
    bool painted = true;
    for (auto _ : state) {
        state.PauseTiming();
        window.Open();
        painted = window.PaintUntil(0, NameOfRow(1)) && window.AwaitCount() && painted;
        state.ResumeTiming();
        auto& list = *window.Grid().RecordList();
        list.ScrollTo(list.ContentHeight());
        painted = window.PaintUntil(static_cast<std::size_t>(tableRows - 1), last) && painted;
        state.PauseTiming();
        window.Close();
        state.ResumeTiming();
    }
    if (!painted) {
        state.SkipWithError("the grid did not paint the table's last row");
    }
    state.counters["target"] = 0.01;
}

void JumpToEndBaseline(benchmark::State& state)
{
    constexpr auto cap = std::chrono::seconds(60);
    constexpr std::size_t residentCap = std::size_t { 4 } << 30;
    bool capped = false;
    QtWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        QtTable table(window, false);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        // The scroll bar reaches only the rows fetched: the end of the table is where the
        // last fetch leaves it.
        auto& model = table.Model();
        while (model.canFetchMore()) {
            model.fetchMore();
            if (std::chrono::steady_clock::now() - start > cap || ResidentBytes() > residentCap) {
                capped = true;
                break;
            }
        }
        table.View().scrollToBottom();
        table.Paint();
        state.PauseTiming();
        if (!capped && model.rowCount() != tableRows) {
            state.SkipWithError("Qt did not reach the end of the table");
        }
        state.ResumeTiming();
    }
    state.counters["qt_capped"] = capped ? 1 : 0;
}

void SortSubject(benchmark::State& state)
{
    const QString lightest = LightestName();
    PagedWindow window;
    bool painted = true;
    for (auto _ : state) {
        state.PauseTiming();
        // The tap comes on a settled grid, as Qt's model has selected its first rows.
        window.Open();
        painted = window.PaintUntil(0, NameOfRow(1)) && window.AwaitCount() && painted;
        auto& weightHeader = *window.Grid().HeaderLayout()->Children().Views().at(3);
        state.ResumeTiming();
        weightHeader.SendTap();
        painted = window.PaintUntil(0, lightest) && painted;
        state.PauseTiming();
        window.Close();
        state.ResumeTiming();
    }
    if (!painted) {
        state.SkipWithError("the grid did not paint the lightest shipment first");
    }
    state.counters["target"] = 1.0;
}

void SortBaseline(benchmark::State& state)
{
    const QString lightest = LightestName();
    QtWindow window;
    bool painted = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<QtTable>(window, true);
        state.ResumeTiming();
        table->TableModel()->sort(3, Qt::AscendingOrder);
        table->Paint();
        state.PauseTiming();
        painted = table->CellText(0) == lightest && painted;
        table.reset();
        state.ResumeTiming();
    }
    if (!painted) {
        state.SkipWithError("Qt did not show the lightest shipment first");
    }
}

void ResidentSubject(benchmark::State& state)
{
    double growth = 0;
    for (auto _ : state) {
        PagedWindow window;
        std::size_t before = ResidentBytes();
        window.Open();
        if (!window.PaintUntil(0, NameOfRow(1)) || !window.AwaitCount()) {
            state.SkipWithError("the grid did not open the table");
            return;
        }
        auto& list = *window.Grid().RecordList();
        std::mt19937_64 random(7);
        std::size_t peak = 0;
        for (int jump = 0; jump < 1000; ++jump) {
            auto row
                = static_cast<std::size_t>(random() % static_cast<std::uint64_t>(tableRows - 20));
            list.ScrollTo(static_cast<double>(row) * list.ActualRowHeight());
            // Each position is painted with its rows before the next.
            SettleEvents();
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (list.RealisedRows().empty() || list.RealisedRows().back().Item.IsEmpty()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    state.SkipWithError("a position was never filled");
                    return;
                }
                AwaitEvents();
            }
            peak = std::max(peak, ResidentBytes());
        }
        std::size_t after = ResidentBytes();
        growth = after > before ? static_cast<double>(after - before) : 0.0;
        state.counters["peak_growth_mb"] = static_cast<double>(peak - before) / (1024.0 * 1024.0);
    }
    state.counters["bytes"] = growth;
    state.counters["target"] = 64.0;
}

void ResidentBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(state.iterations());
    }
    // The unit: one MB, so the figure reads in MB.
    state.counters["bytes"] = 1024.0 * 1024.0;
}

} // namespace

BENCHMARK(FirstPaintSubject)
    ->Name("paged_first_paint_10m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(FirstPaintBaseline)
    ->Name("paged_first_paint_10m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(JumpToEndSubject)
    ->Name("paged_jump_to_end_10m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(JumpToEndBaseline)
    ->Name("paged_jump_to_end_10m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(SortSubject)
    ->Name("paged_sort_10m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(SortBaseline)
    ->Name("paged_sort_10m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(ResidentSubject)
    ->Name("paged_rss_10m_mb/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ResidentBaseline)
    ->Name("paged_rss_10m_mb/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
