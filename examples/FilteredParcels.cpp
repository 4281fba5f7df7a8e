// A grid of parcels narrowed by a predicate in code (RowFilter) and by what a user types
// (FilterText), shown on the headless platform and printed. Exits 1 if the rows shown are not
// the parcels both filters take.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/views/Label.h"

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
    auto platform = tk::HeadlessPlatform::Install();
    auto grid = std::make_shared<grid::RecordGrid>();
    grid->SetColumns(std::make_shared<grid::ColumnList>(
        std::initializer_list<std::shared_ptr<grid::GridColumn>> { Column("Tracking", "Tracking"),
            Column("Stop", "Stop"), Column("Recipient", "Recipient") }));
    grid->SetRecords(
        std::vector<Parcel> { { "HX-2291", 7, "Ada Brennan" }, { "HX-1043", 2, "Colm Doyle" },
            { "HX-5170", 9, "Bea Ashworth" }, { "HX-3388", 4, "Dara Bell" } });

    // snippet begin: filter
    // Only parcels for the later stops, read from your own record type.
    grid->SetRowFilter(
        grid::RecordFilter::Of<Parcel>([](const Parcel& parcel) { return parcel.Stop > 3; }));
    // What the user types in a filter entry: any cell containing it, case ignored.
    grid->SetFilterText("BE");
    // Shown instead of the rows when the filters leave nothing.
    auto nothing = std::make_shared<tk::Label>();
    nothing->SetText("No parcel matches the filter.");
    grid->SetFilteredEmptyView(nothing);
    // snippet end: filter

    std::vector<std::string> shown;
    for (const auto& record : grid->InternalRecords()->Items()) {
        shown.push_back(record.As<std::shared_ptr<Parcel>>()->Tracking);
        std::puts(shown.back().c_str());
    }
    bool ok = shown == std::vector<std::string> { "HX-5170", "HX-3388" };
    grid->SetFilterText("nobody");
    ok = ok && grid->InternalRecords()->Count() == 0 && grid->EmptyViewHost()->IsVisible();
    return ok ? 0 : 1;
}
