// A grid of your own records, built in code: three columns, the rows sorted by stop (highest
// first), shown on the headless platform and printed. Exits 1 if the rows are not in that order.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "examples/ShownRows.h"
#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/SortSpec.h"
#include "toolkit/ObservableCollection.h"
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

    auto parcels = std::make_shared<tk::ObservableCollection>(); // the grid follows its changes
    for (const auto& parcel : { Parcel { "HX-2291", 7, "Ada Brennan" },
             Parcel { "HX-1043", 2, "Colm Doyle" }, Parcel { "HX-5170", 9, "Bea Ashworth" } }) {
        parcels->Add(tk::Value(std::make_shared<Parcel>(parcel)));
    }

    auto grid = std::make_shared<grid::RecordGrid>();
    grid->SetColumns(std::make_shared<grid::ColumnList>(
        std::initializer_list<std::shared_ptr<grid::GridColumn>> { Column("Tracking", "Tracking"),
            Column("Stop", "Stop"), Column("Recipient", "Recipient") }));
    grid->SetRecordSource(tk::Value(parcels));
    grid->SetSortState(std::make_shared<grid::SortSpec>(1, grid::SortOrder::Descending));

    auto rows = examples::ShownRows(*grid, 400, 300);
    for (const auto& row : rows) {
        std::puts(examples::Line(row).c_str());
    }
    tk::Platform::Set(nullptr);
    const std::vector<examples::Row> expected { { "Tracking", "Stop", "Recipient" },
        { "HX-5170", "9", "Bea Ashworth" }, { "HX-2291", "7", "Ada Brennan" },
        { "HX-1043", "2", "Colm Doyle" } };
    return rows == expected ? 0 : 1;
}
