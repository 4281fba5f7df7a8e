// The grid on a paged PostgreSQL source against Qt's QSqlQueryModel + QTableView through Qt's
// PostgreSQL driver, on the same table of 10 million rows, on a server of the benchmark's own
// (its cluster is kept in a cache folder beside this program, so only the first run loads it).
// Skipped, saying why, where the server binaries are absent.
//
// paged_first_paint_pg_10m: open the table in a new grid and paint its first rows, against
//   QSqlQueryModel on a new connection (Qt's driver reads the whole answer before it shows a row;
//   its run is cut at 60 s, counter qt_capped).
// paged_jump_to_end_pg_10m: open the table and paint its last row (checked against the
//   server's) at the end of the scroll bar, against the same with Qt (scrollToBottom once the
//   model has its rows), each from a new connection. The grid reaches the end through the
//   server's estimate while it counts, and keeps the last rows in view when the count lands.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <pqxx/pqxx>

#include "bench/qt/PagedBenchFixture.h"
#include "grid/sql/PostgresRecordSource.h"
#include "tests/grid/PostgresServer.h"

namespace {

using namespace pagedbench;

/// The server with the table, started on first use; null (and `why` set) when it cannot run.
sqltest::PostgresServer* Server(std::string& why)
{
    static std::string failure;
    static std::unique_ptr<sqltest::PostgresServer> server = [] {
        auto started = std::make_unique<sqltest::PostgresServer>();
        auto folder = std::filesystem::canonical("/proc/self/exe").parent_path() / "paged-cache"
            / "postgres";
        if (auto error = started->Start(folder)) {
            failure = *error;
            return std::unique_ptr<sqltest::PostgresServer>();
        }
        pqxx::connection db(started->ConnectionString());
        pqxx::work work(db);
        if (work.exec("SELECT 1 FROM pg_tables WHERE tablename = 'shipments'").empty()) {
            work.exec("CREATE TABLE shipments (\"Name\" text NOT NULL, \"Id\" bigint PRIMARY KEY, "
                      "\"City\" text NOT NULL, \"Weight\" double precision NOT NULL, "
                      "\"Code\" bigint NOT NULL)");
            work.exec("INSERT INTO shipments SELECT 'shipment-' || (random() * 1e8)::bigint, g, "
                      "(ARRAY['Oslo','Bergen','Trondheim','Stavanger','Aarhus','Odense','Malmo',"
                      "'Uppsala','Turku','Tampere'])[1 + (random() * 9)::int], "
                      "round((random() * 10000)::numeric, 2)::float8, (random() * 1e6)::bigint "
                      "FROM generate_series(1, "
                + std::to_string(tableRows) + ") g");
            work.exec(R"(CREATE INDEX shipments_weight ON shipments ("Weight", "Id"))");
        }
        work.commit();
        // The visibility map lets a count read the key's index alone.
        pqxx::nontransaction maintenance(db);
        maintenance.exec("VACUUM ANALYZE shipments");
        return started;
    }();
    why = failure;
    return server.get();
}

QString NameOf(sqltest::PostgresServer& server, const char* order)
{
    pqxx::connection db(server.ConnectionString());
    pqxx::nontransaction work(db);
    auto row
        = work.exec1(std::string("SELECT \"Name\" FROM shipments ORDER BY ") + order + " LIMIT 1");
    return QString::fromStdString(row[0].as<std::string>());
}

void GridFigure(benchmark::State& state, bool last, double target)
{
    std::string why;
    auto* server = Server(why);
    if (server == nullptr) {
        state.SkipWithError(("Skipped: " + why).c_str());
        return;
    }
    const QString name = NameOf(*server, last ? "\"Id\" DESC" : "\"Id\"");
    PagedWindow window;
    bool shown = true;
    for (auto _ : state) {
        window.Open(grid::PostgresRecordSource::Open<Shipment>(
            server->ConnectionString(), "shipments", "Id"));
        shown = (last ? window.PaintLast(name) : window.PaintUntil(0, name)) && shown;
        state.PauseTiming();
        window.Close();
        state.ResumeTiming();
    }
    if (!shown) {
        state.SkipWithError("the grid did not paint the row");
    }
    state.counters["target"] = target;
}

void QtFigure(benchmark::State& state, bool last)
{
    std::string why;
    auto* server = Server(why);
    if (server == nullptr) {
        state.SkipWithError(("Skipped: " + why).c_str());
        return;
    }
    const QString name = NameOf(*server, last ? "\"Id\" DESC" : "\"Id\"");
    QtWindow window;
    QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
    bool shown = true;
    bool capped = false;
    int connections = 0;
    for (auto _ : state) {
        QString connection = QString("paged_pg%1").arg(++connections);
        {
            auto db = QSqlDatabase::addDatabase("QPSQL", connection);
            db.setHostName(QString::fromStdString(server->Folder().string()));
            db.setPort(sqltest::PostgresServer::Port);
            db.setUserName("postgres");
            db.setDatabaseName("postgres");
            db.open();
            auto start = std::chrono::steady_clock::now();
            QSqlQueryModel model;
            // Ordered by the key, as the grid's rows come without a sort.
            model.setQuery(QSqlQuery("SELECT \"Name\", \"Id\", \"City\", \"Weight\", \"Code\" FROM "
                                     "shipments ORDER BY \"Id\"",
                db));
            while (last && model.canFetchMore()) {
                model.fetchMore();
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                    capped = true;
                    break;
                }
            }
            QTableView view(&window);
            view.verticalHeader()->hide();
            view.setAlternatingRowColors(true);
            view.setModel(&model);
            view.setGeometry(window.rect());
            view.show();
            if (last) {
                view.scrollToBottom();
            }
            SettleEvents();
            QPainter painter(&canvas);
            window.render(&painter);
            state.PauseTiming();
            int row = last ? model.rowCount() - 1 : 0;
            shown = (capped || model.index(row, 0).data().toString() == name) && shown;
        }
        QSqlDatabase::removeDatabase(connection);
        state.ResumeTiming();
    }
    if (!shown) {
        state.SkipWithError("Qt did not show the row");
    }
    state.counters["qt_capped"] = capped ? 1 : 0;
}

void FirstPaintSubject(benchmark::State& state)
{
    GridFigure(state, false, 1.0);
}
void FirstPaintBaseline(benchmark::State& state)
{
    QtFigure(state, false);
}
void JumpSubject(benchmark::State& state)
{
    GridFigure(state, true, 0.01);
}
void JumpBaseline(benchmark::State& state)
{
    QtFigure(state, true);
}

} // namespace

BENCHMARK(FirstPaintSubject)
    ->Name("paged_first_paint_pg_10m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(FirstPaintBaseline)
    ->Name("paged_first_paint_pg_10m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(JumpSubject)
    ->Name("paged_jump_to_end_pg_10m/subject")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(JumpBaseline)
    ->Name("paged_jump_to_end_pg_10m/baseline")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
