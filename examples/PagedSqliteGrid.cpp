// A grid over an SQLite table of 10 million shipments, read a block at a time near what is on
// screen. The program first writes the table into an SQLite file (with a progress bar; an
// existing file is reused), then shows it in a Qt window: scroll anywhere, tap a header to let
// the engine order the rows. Options: `--file PATH` (default shipments.db), `--rows N` (default
// 10,000,000), `--check` (what the test runs on the offscreen display: scroll to the last row,
// order by city then weight, filter by a name, and exit 1 if any of them is not painted within
// 30 s), `--pictures FOLDER` (a picture of the window after each step of the check).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <SQLiteCpp/SQLiteCpp.h>

#include "ShownRows.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/application/Toolkit.h"
#include "toolkit/qt/FormsApplicationDelegate.h"
#include "toolkit/qt/QtApplication.h"
#include "toolkit/qt/QtPlatform.h"

// snippet begin: paged
#include <boost/describe/class.hpp>

#include "grid/RecordGrid.h"
#include "grid/sql/SqliteRecordSource.h"

struct Shipment { // one record per row of the table: members are matched to columns by name
    std::string Name;
    std::int64_t Id = 0;
    std::string City;
    double Weight = 0;
};
BOOST_DESCRIBE_STRUCT(Shipment, (), (Name, Id, City, Weight))

std::shared_ptr<grid::RecordGrid> ShipmentGrid(const std::string& file)
{
    auto grid = std::make_shared<grid::RecordGrid>();
    auto columns = std::make_shared<grid::ColumnList>();
    for (const char* member : { "Name", "Id", "City", "Weight" }) {
        auto column = std::make_shared<grid::GridColumn>();
        column->SetHeaderText(member);
        column->SetValuePath(std::string(member));
        columns->Add(tk::Value(column));
    }
    grid->SetColumns(columns);
    grid->SetRecordSource(tk::Value(grid::SqliteRecordSource::Open<Shipment>(file, "shipments")));
    grid->SourceFailed.Add([](tk::Object&, const grid::PagedSourceFailedEventArgs& e) {
        std::fprintf(stderr, "%s\n", e.Message.c_str()); // a page would show it
    });
    return grid;
}
// snippet end: paged

/// Writes `rows` shipments into a new table in `file`, drawing a progress bar as it goes.
void Generate(const std::string& file, long rows)
{
    std::string building = file + ".building";
    std::filesystem::remove(building);
    {
        SQLite::Database db(building, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA journal_mode = OFF");
        db.exec("PRAGMA synchronous = OFF");
        db.exec("CREATE TABLE shipments (Name TEXT NOT NULL, Id INTEGER NOT NULL, "
                "City TEXT NOT NULL, Weight REAL NOT NULL)");
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, "INSERT INTO shipments VALUES (?, ?, ?, ?)");
        std::mt19937_64 random(1);
        const char* cities[] = { "Oslo", "Bergen", "Trondheim", "Aarhus", "Malmo", "Turku" };
        constexpr int barWidth = 40;
        int drawn = -1;
        for (long i = 0; i < rows; ++i) {
            insert.reset();
            insert.bind(1, "shipment-" + std::to_string(random() % 100'000'000));
            insert.bind(2, static_cast<int64_t>(i + 1));
            insert.bind(3, cities[random() % 6]);
            insert.bind(4, static_cast<double>(random() % 1'000'000) / 100.0);
            insert.exec();
            int percent = static_cast<int>((i + 1) * 100 / rows);
            if (percent != drawn) {
                drawn = percent;
                int filled = percent * barWidth / 100;
                std::fprintf(stderr, "\rwriting %s [%s%s] %3d%%", file.c_str(),
                    std::string(static_cast<std::size_t>(filled), '#').c_str(),
                    std::string(static_cast<std::size_t>(barWidth - filled), ' ').c_str(), percent);
            }
        }
        transaction.commit();
        std::fprintf(stderr, "\nindexing Weight and Name...\n");
        db.exec("CREATE INDEX shipments_weight ON shipments (Weight)");
        db.exec("CREATE INDEX shipments_name ON shipments (Name)");
        // Readers go on reading while a writer writes.
        db.exec("PRAGMA journal_mode = WAL");
    }
    std::filesystem::rename(building, file);
}

class PagedDelegate : public tk::qt::FormsApplicationDelegate {
public:
    explicit PagedDelegate(std::string file)
        : file_(std::move(file))
    {
    }
    bool FinishedLaunching(tk::qt::QtApplication& qt, const QStringList& options) override
    {
        tk::Toolkit::Init(std::make_shared<tk::qt::QtPlatform>());
        Grid = ShipmentGrid(file_);
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(Grid);
        auto application = std::make_shared<tk::Application>();
        application->SetMainPage(page);
        LoadApplication(application);
        return FormsApplicationDelegate::FinishedLaunching(qt, options);
    }

    std::shared_ptr<grid::RecordGrid> Grid;

private:
    std::string file_;
};

/// The first cell of the lowest row on screen, as the labels show it.
std::string LastShownName(const grid::RecordGrid& grid)
{
    auto rows = examples::ShownRows(grid);
    return rows.size() > 1 && !rows.back().empty() ? rows.back().front() : std::string();
}

int main(int argc, char** argv)
{
    std::string file = "shipments.db";
    long rows = 10'000'000;
    bool check = false;
    std::string pictures;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--check") {
            check = true;
        } else if (i + 1 < argc && option == "--file") {
            file = argv[++i];
        } else if (i + 1 < argc && option == "--rows") {
            rows = std::stol(argv[++i]);
        } else if (i + 1 < argc && option == "--pictures") {
            pictures = argv[++i];
        }
    }
    if (!std::filesystem::exists(file)) {
        Generate(file, std::max(rows, 1L));
    }
    tk::qt::QtApplication qt(argc, argv); // the Qt event loop is the toolkit's UI thread
    PagedDelegate delegate(file);
    if (!delegate.FinishedLaunching(qt, QApplication::arguments())) {
        return 1;
    }
    // The check: once the rows are counted, jump to the end; once the last row shows, order by
    // city then weight; once the first row is the engine's first, filter by a piece of a name
    // (only names hold "ment-"); once the first row is the engine's first match, end.
    constexpr const char* filter = "ment-42";
    std::string lastName;
    std::string firstByCity;
    std::string firstFiltered;
    {
        SQLite::Database db(file, SQLite::OPEN_READONLY);
        auto first = [&db](const std::string& sql) { return db.execAndGet(sql).getString(); };
        lastName = first("SELECT Name FROM shipments ORDER BY rowid DESC LIMIT 1");
        firstByCity = first("SELECT Name FROM shipments ORDER BY City, Weight, rowid LIMIT 1");
        SQLite::Statement filtered(db,
            "SELECT Name FROM shipments WHERE instr(Name, ?) > 0 ORDER BY City, Weight, rowid "
            "LIMIT 1");
        filtered.bind(1, filter);
        firstFiltered = filtered.executeStep() ? filtered.getColumn(0).getString() : std::string();
    }
    // The first row under the header. A header ordered by more than one column numbers its
    // sort keys in labels of their own, which read as a short row of their own: a row is one
    // with a text for every column, the header's being the first.
    auto firstShown = [&delegate] {
        std::size_t columns = delegate.Grid->Columns()->Count();
        bool header = true;
        for (const auto& row : examples::ShownRows(*delegate.Grid)) {
            if (row.size() == columns && !std::exchange(header, false)) {
                return row.front();
            }
        }
        return std::string();
    };
    auto picture = [&pictures](const char* name) {
        if (!pictures.empty()) {
            std::filesystem::create_directories(pictures);
            QApplication::topLevelWidgets().front()->grab().save(
                QString::fromStdString((std::filesystem::path(pictures) / name).string()));
        }
    };
    int step = 0;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto& list = *delegate.Grid->RecordList();
        if (step == 0 && list.ItemCount() == static_cast<std::size_t>(rows)) {
            list.ScrollTo(list.ContentHeight());
            step = 1;
        } else if (step == 1 && LastShownName(*delegate.Grid) == lastName) {
            picture("1-end.png");
            delegate.Grid->SetSortKeys("2,3");
            list.ScrollTo(0);
            step = 2;
        } else if (step == 2 && firstShown() == firstByCity) {
            picture("2-city-then-weight.png");
            delegate.Grid->SetFilterText(filter);
            step = 3;
        } else if (step == 3 && firstShown() == firstFiltered) {
            picture("3-filtered.png");
            step = 4;
        }
        if (step == 4 || ++ticks == 1500) {
            timer.stop();
            if (step != 4) {
                picture("stopped.png");
                std::fprintf(stderr, "the check stopped at step %d\n", step);
            }
            QApplication::exit(step == 4 ? 0 : 1);
        }
    });
    if (check) {
        timer.start(20);
    }
    int status = QApplication::exec();
    tk::Application::Current()->SetMainPage(nullptr); // widgets go while Qt still runs
    delegate.Grid.reset(); // its reading threads end before the platform goes
    tk::Platform::Set(nullptr);
    return status;
}
