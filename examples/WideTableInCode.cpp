// A table wider than a phone: eight columns in a 320-unit window, the first one frozen. The
// keyboard walks right across the cells, which scrolls the others sideways under the frozen
// column; Ctrl+Left narrows a column; Ctrl+C copies the selected row. Prints what the grid shows
// and exits 1 if the frozen column moved, a scrolled column did not come into view or the copy
// is not the row under its titles.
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

struct Parcel {
    std::string Tracking;
    int Stop = 0;
    std::string Recipient;
    std::string Street;
    std::string Town;
    std::string Postcode;
    double Weight = 0;
    std::string Status;
};
BOOST_DESCRIBE_STRUCT(
    Parcel, (), (Tracking, Stop, Recipient, Street, Town, Postcode, Weight, Status))

std::shared_ptr<grid::GridColumn> Column(const std::string& path, double minimumWidth)
{
    auto column = std::make_shared<grid::GridColumn>();
    column->SetHeaderText(path);
    column->SetValuePath(path);
    // Proportional columns, but never narrower than their texts need: the grid scrolls instead.
    column->SetMinimumWidth(minimumWidth);
    return column;
}

void Print(grid::RecordGrid& grid, const char* caption)
{
    std::printf("-- %s (offset %.0f)\n", caption, grid.HorizontalOffset());
    for (const auto& row : examples::ShownRows(grid, 320, 200)) {
        std::puts(examples::Line(row).c_str());
    }
}

int main()
{
    auto platform = tk::HeadlessPlatform::Install();
    auto grid = std::make_shared<grid::RecordGrid>();
    grid->SetColumns(std::make_shared<grid::ColumnList>(
        std::initializer_list<std::shared_ptr<grid::GridColumn>> { Column("Tracking", 90),
            Column("Stop", 60), Column("Recipient", 120), Column("Street", 120), Column("Town", 90),
            Column("Postcode", 90), Column("Weight", 70), Column("Status", 90) }));
    grid->Columns()->At(6)->SetTextFormat("{:.1f} kg");
    grid->SetFrozenColumnCount(1); // the tracking number stays while the rest scrolls
    grid->SetRecords(std::vector<Parcel> {
        { "HX-2291", 7, "Ada Brennan", "4 Quay St", "Galway", "H91 X2", 2.5, "Loaded" },
        { "HX-1043", 2, "Colm Doyle", "12 Main St", "Ennis", "V95 K4", 0.8, "Delivered" } });
    Print(*grid, "at the start");
    auto first = examples::ShownRows(*grid, 320, 200);

    // Right, as the keyboard sends it, until the last column is current.
    for (int step = 0; step < 7; ++step) {
        grid->RecordList()->SendKey({ "Right" });
    }
    Print(*grid, "on the last column");
    auto last = examples::ShownRows(*grid, 320, 200);

    grid->RecordList()->SendKey({ "Left", true }); // Ctrl+Left narrows the current column
    grid->SetSelectedRecord(grid->InternalRecords()->ItemAt(0));
    grid->RecordList()->SendKey({ "C", true }); // Ctrl+C
    std::string copied = tk::Platform::Current().ClipboardText();
    std::printf("-- copied\n%s", copied.c_str());
    tk::Platform::Set(nullptr);

    bool frozenStays = first.at(0).at(0) == "Tracking" && last.at(0).at(0) == "Tracking"
        && last.at(1).at(0) == "HX-2291";
    bool scrolled = last.at(0).back() == "Status" && last.at(1).back() == "Loaded"
        && first.at(0).back() != "Status";
    bool narrowed = grid->Columns()->At(7)->Width().IsAbsolute();
    bool copiedRow = copied
        == "Tracking\tStop\tRecipient\tStreet\tTown\tPostcode\tWeight\tStatus\n"
           "HX-2291\t7\tAda Brennan\t4 Quay St\tGalway\tH91 X2\t2.5 kg\tLoaded\n";
    return frozenStays && scrolled && narrowed && copiedRow ? 0 : 1;
}
