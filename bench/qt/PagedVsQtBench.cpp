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
//   it painted 1,000 random positions, in MB, against a bound of 64 MB (not a ratio).
// paged_rss_growth_10m: the same growth against Qt's QSqlQueryModel + QTableView painting the
//   same positions, which must fetch every row before each; Qt's run is cut like the jump's
//   (counters qt_capped, and positions: how many it reached).
//
// Index of this file:
// [SECTION] The table
// [SECTION] Qt's table
// [SECTION] Figures
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QTableView>
#include <SQLiteCpp/SQLiteCpp.h>

#include "bench/qt/PagedBenchFixture.h"
#include "grid/sql/SqliteRecordSource.h"

namespace {

using namespace pagedbench;

// [SECTION] The table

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

/// A new source over the table.
std::shared_ptr<grid::SqliteRecordSource> Source()
{
    return grid::SqliteRecordSource::Open<Shipment>(TablePath(), tableName);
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

/// Gives the heap's free pages back first, so that memory freed by an earlier figure and
/// reused by this one is not taken for memory it did not need.
std::size_t ResidentBytesTrimmed()
{
    ::malloc_trim(0);
    return ResidentBytes();
}

// [SECTION] Qt's table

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
        window.Open(Source());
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
        window.Open(Source());
        painted = window.PaintUntil(0, NameOfRow(1)) && painted;
        state.ResumeTiming();
        // From the first page painted, as a person jumps right after opening: the scroll bar
        // reaching the end (the estimate or the count) is part of the jump, and the count
        // runs meanwhile.
        painted = window.PaintLast(last) && painted;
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
        window.Open(Source());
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

/// The rows the resident figures visit: 1,000 random positions, the same for both.
std::vector<std::size_t> RandomPositions()
{
    std::mt19937_64 random(7);
    std::vector<std::size_t> rows(1000);
    for (auto& row : rows) {
        row = static_cast<std::size_t>(random() % static_cast<std::uint64_t>(tableRows - 20));
    }
    return rows;
}

/// How far resident memory grows from before the grid opens the table to after it painted
/// every random position, in bytes; nothing when it fails (and the state says why).
std::optional<double> GridResidentGrowth(benchmark::State& state)
{
    PagedWindow window;
    std::size_t before = ResidentBytesTrimmed();
    window.Open(Source());
    if (!window.PaintUntil(0, NameOfRow(1)) || !window.AwaitCount()) {
        state.SkipWithError("the grid did not open the table");
        return std::nullopt;
    }
    auto& list = *window.Grid().RecordList();
    for (std::size_t row : RandomPositions()) {
        list.ScrollTo(static_cast<double>(row) * list.ActualRowHeight());
        // Each position is painted with its rows before the next.
        SettleEvents();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (list.RealisedRows().empty() || list.RealisedRows().back().Item.IsEmpty()) {
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("a position was never filled");
                return std::nullopt;
            }
            AwaitEvents();
        }
    }
    std::size_t after = ResidentBytes();
    return after > before ? static_cast<double>(after - before) : 0.0;
}

void ResidentBound(benchmark::State& state)
{
    std::optional<double> growth;
    for (auto _ : state) {
        growth = GridResidentGrowth(state);
    }
    if (growth) {
        // Not a ratio: megabytes against a fixed bound.
        state.counters["value"] = *growth / (1024.0 * 1024.0);
        state.counters["bound"] = 64.0;
    }
}

void ResidentSubject(benchmark::State& state)
{
    std::optional<double> growth;
    for (auto _ : state) {
        growth = GridResidentGrowth(state);
    }
    if (growth) {
        state.counters["bytes"] = *growth;
        state.counters["target"] = 0.1;
    }
}

void ResidentBaseline(benchmark::State& state)
{
    constexpr auto cap = std::chrono::seconds(60);
    constexpr std::size_t residentCap = std::size_t { 4 } << 30;
    bool capped = false;
    std::size_t reached = 0;
    double growth = 0;
    QtWindow window;
    for (auto _ : state) {
        std::size_t before = ResidentBytesTrimmed();
        QtTable table(window, false);
        auto& model = table.Model();
        auto start = std::chrono::steady_clock::now();
        // Qt shows a row once it has fetched every row before it; its run is cut like the jump's.
        for (std::size_t row : RandomPositions()) {
            while (static_cast<std::size_t>(model.rowCount()) <= row && model.canFetchMore()) {
                model.fetchMore();
                if (std::chrono::steady_clock::now() - start > cap
                    || ResidentBytes() > residentCap) {
                    capped = true;
                    break;
                }
            }
            if (capped) {
                break;
            }
            table.View().scrollTo(
                model.index(static_cast<int>(row), 0), QAbstractItemView::PositionAtTop);
            table.Paint();
            ++reached;
        }
        std::size_t after = ResidentBytes();
        growth = after > before ? static_cast<double>(after - before) : 0.0;
    }
    state.counters["bytes"] = growth;
    state.counters["qt_capped"] = capped ? 1 : 0;
    state.counters["positions"] = static_cast<double>(reached);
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
BENCHMARK(ResidentBound)
    ->Name("paged_rss_10m_mb/bound")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ResidentSubject)
    ->Name("paged_rss_growth_10m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ResidentBaseline)
    ->Name("paged_rss_growth_10m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
