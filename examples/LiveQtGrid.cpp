// A Qt window with a grid of 100,000 generated records that change while it is shown: every
// 50 ms one of the first ten readings gets a new value, and its row follows. With
// `--updates N` the program ends after N changes, exiting 1 if the rows on screen do not show
// the records' latest values (what the test runs on the offscreen display); without it the
// window stays until it is closed. `--screenshot FILE` saves a picture of the window at the end.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <boost/describe/class.hpp>

#include "ShownRows.h"
#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "toolkit/ObservableList.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/application/Toolkit.h"
#include "toolkit/qt/FormsApplicationDelegate.h"
#include "toolkit/qt/QtApplication.h"
#include "toolkit/qt/QtPlatform.h"

struct Reading {
    std::string Sensor;
    int Value = 0;
};
BOOST_DESCRIBE_STRUCT(Reading, (), (Sensor, Value))

constexpr int RecordCount = 100'000;
constexpr int ChangingRows = 10;

std::shared_ptr<grid::GridColumn> Column(const std::string& header, const std::string& path)
{
    auto column = std::make_shared<grid::GridColumn>();
    column->SetHeaderText(header);
    column->SetValuePath(path);
    return column;
}

class LiveGridDelegate : public tk::qt::FormsApplicationDelegate {
public:
    bool FinishedLaunching(tk::qt::QtApplication& qt, const QStringList& options) override
    {
        tk::Toolkit::Init(std::make_shared<tk::qt::QtPlatform>());
        readings = std::make_shared<tk::ObservableList<Reading>>();
        readings->Reserve(RecordCount);
        for (int i = 0; i < RecordCount; ++i) {
            readings->Add(Reading { "sensor-" + std::to_string(i), i % 1000 });
        }
        grid = std::make_shared<grid::RecordGrid>();
        grid->SetColumns(std::make_shared<grid::ColumnList>(
            std::initializer_list<std::shared_ptr<grid::GridColumn>> {
                Column("Sensor", "Sensor"), Column("Value", "Value") }));
        grid->SetRecords(readings); // followed: each change to the list shows in its row
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(grid);
        auto application = std::make_shared<tk::Application>();
        application->SetMainPage(page);
        LoadApplication(application);
        return FormsApplicationDelegate::FinishedLaunching(qt, options);
    }

    /// Gives one of the first rows' readings a new value: a new record in its place, which the
    /// grid and its row follow.
    void Change(int count)
    {
        int index = count % ChangingRows;
        readings->Replace(static_cast<std::size_t>(index),
            Reading { "sensor-" + std::to_string(index), 5000 + count });
    }

    /// True when the rows on screen show the first records as they are now.
    bool ShowsLatestValues() const
    {
        auto rows = examples::ShownRows(*grid);
        for (int i = 0; i < ChangingRows; ++i) {
            const Reading& reading = (*readings)[static_cast<std::size_t>(i)];
            examples::Row expected { reading.Sensor, std::to_string(reading.Value) };
            if (rows.size() <= static_cast<std::size_t>(i) + 1 || rows[i + 1] != expected) {
                std::fprintf(
                    stderr, "row %d does not show %s\n", i, examples::Line(expected).c_str());
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<tk::ObservableList<Reading>> readings;
    std::shared_ptr<grid::RecordGrid> grid;
};

int main(int argc, char** argv)
{
    tk::qt::QtApplication qt(argc, argv);
    auto arguments = QApplication::arguments();
    auto updatesAt = arguments.indexOf(QStringLiteral("--updates"));
    int updates
        = updatesAt > 0 && updatesAt + 1 < arguments.size() ? arguments[updatesAt + 1].toInt() : 0;

    LiveGridDelegate delegate;
    if (!delegate.FinishedLaunching(qt, arguments)) {
        return 1;
    }
    int count = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (updates > 0 && count == updates) {
            timer.stop();
            if (auto at = arguments.indexOf(QStringLiteral("--screenshot"));
                at > 0 && at + 1 < arguments.size()) {
                QApplication::topLevelWidgets().front()->grab().save(arguments[at + 1]);
            }
            QApplication::exit(delegate.ShowsLatestValues() ? 0 : 1);
            return;
        }
        delegate.Change(count++);
    });
    timer.start(50);
    return QApplication::exec(); // the window and its widgets go with `qt`
}
