// The same grid declared in markup: the layout document places the grid, its columns and its
// order (SortState "-1": column 1, descending); the code gives it the records. Shown on the
// headless platform and printed; exits 1 if the rows are not in that order.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>

#include "ShownRows.h"
#include "grid/GridTypes.h"
#include "grid/RecordGrid.h"
#include "toolkit/ObservableList.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/markup/MarkupLoader.h"

struct Parcel {
    std::string Tracking;
    int Stop = 0;
    std::string Recipient;
};
BOOST_DESCRIBE_STRUCT(Parcel, (), (Tracking, Stop, Recipient))

constexpr std::string_view Document = R"(<?xml version="1.0" encoding="utf-8"?>
<RecordGrid xmlns="urn:toolkit" SortState="-1" RowHeight="30">
  <RecordGrid.Columns>
    <ColumnList>
      <GridColumn HeaderText="Tracking" ValuePath="Tracking" Width="2*"/>
      <GridColumn HeaderText="Stop" ValuePath="Stop" Width="60"/>
      <GridColumn HeaderText="Recipient" ValuePath="Recipient" Width="3*"/>
    </ColumnList>
  </RecordGrid.Columns>
</RecordGrid>)";

int main()
{
    auto platform = tk::HeadlessPlatform::Install();
    grid::RegisterGridTypes(); // makes RecordGrid and its parts known to markup

    auto parcels = std::make_shared<tk::ObservableList<Parcel>>(
        std::vector<Parcel> { { "HX-2291", 7, "Ada Brennan" }, { "HX-1043", 2, "Colm Doyle" },
            { "HX-5170", 9, "Bea Ashworth" } });
    auto grid = tk::MarkupLoader::Load<grid::RecordGrid>(Document);
    grid->SetRecords(parcels); // or RecordSource="{Binding ...}" in the document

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
