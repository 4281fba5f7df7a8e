// A grid of your own records, built in code: three columns, a two-colour palette, the rows
// sorted by stop (highest first) and a selection callback, shown on the headless platform and
// printed. Exits 1 if the rows are not in that order or a tap does not reach the callback.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "ShownRows.h"
#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "toolkit/headless/HeadlessPlatform.h"

// Your record: any struct described with Boost.Describe; columns read its members by name.
struct Parcel {
    std::string Tracking;
    int Stop = 0;
    std::string Recipient;
};
BOOST_DESCRIBE_STRUCT(Parcel, (), (Tracking, Stop, Recipient))

std::shared_ptr<grid::GridColumn> Column(const std::string& header, const std::string& path)
{
    auto column = std::make_shared<grid::GridColumn>();
    column->SetHeaderText(header);
    column->SetValuePath(path);
    return column;
}

int main()
{
    auto platform = tk::HeadlessPlatform::Install(); // or tk::qt::QtPlatform for a window

    auto grid = std::make_shared<grid::RecordGrid>(tk::ListViewCachingStrategy::RecycleElement);
    grid->SetColumns(std::make_shared<grid::ColumnList>(
        std::initializer_list<std::shared_ptr<grid::GridColumn>> { Column("Tracking", "Tracking"),
            Column("Stop", "Stop"), Column("Recipient", "Recipient") }));
    // The records move into the grid as they are; a tk::ObservableList<Parcel> instead is followed.
    grid->SetRecords(std::vector<Parcel> { { "HX-2291", 7, "Ada Brennan" },
        { "HX-1043", 2, "Colm Doyle" }, { "HX-5170", 9, "Bea Ashworth" } });
    grid->SetRowBackgroundColors({ tk::Color::White, tk::Color::FromRgba(238, 238, 238) });
    grid->SortBy(1, grid::SortOrder::Descending);

    std::string picked;
    // The handler stays while `subscription` lives and is removed when it goes out of scope.
    tk::EventSubscription subscription = grid->RecordSelected.Subscribe(
        [&picked](tk::Object&, const tk::SelectedItemChangedEventArgs& e) {
            if (auto parcel = e.SelectedItemAs<Parcel>()) { // null for another type
                picked = parcel->Tracking;
            }
        });

    auto rows = examples::ShownRows(*grid, 400, 300);
    for (const auto& row : rows) {
        std::puts(examples::Line(row).c_str());
    }
    grid->RecordList()->SendTap(1); // a tap on the second row, as the platform sends it
    std::printf("Selected: %s\n", picked.c_str());
    subscription.Reset();
    tk::Platform::Set(nullptr);
    const std::vector<examples::Row> expected { { "Tracking", "Stop", "Recipient" },
        { "HX-5170", "9", "Bea Ashworth" }, { "HX-2291", "7", "Ada Brennan" },
        { "HX-1043", "2", "Colm Doyle" } };
    return rows == expected && picked == "HX-2291" ? 0 : 1;
}
