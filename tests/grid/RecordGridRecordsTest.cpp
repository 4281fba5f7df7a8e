/*
 * These tests cover how RecordGrid takes records from a source: it copies them into its own list
 * in enumeration order, sorts each new set and each change, follows an observed collection and
 * stops following it, keeps the selection only while the record is present, shows the empty view,
 * and handles taps, refresh and style changes. Each test gets a fresh grid with the person columns
 * and three people who have distinct ages.
 */
#include "GridTestSupport.h"

#include "grid/RowColorPalette.h"

using namespace gridtest;

namespace {

class RecordGridRecords : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        grid = std::make_shared<grid::RecordGrid>();
        grid->SetColumns(PersonColumns());
        ann = MakePerson("Ann", 30, "Oslo");
        bob = MakePerson("Bob", 25, "Bergen");
        cid = MakePerson("Cid", 41, "Aarhus");
    }

    std::shared_ptr<grid::RecordGrid> grid;
    std::shared_ptr<Person> ann, bob, cid;
};

} // namespace

// The grid keeps its own copy of the records: InternalRecords is a different list from the source,
// and the record list shows that copy.
TEST_F(RecordGridRecords, ShowsTheRecordsInEnumerationOrderAsAnOwnCopy)
{
    auto source = Collection({ bob, ann, cid });
    grid->SetRecordSource(tk::Value(source));
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Bob", "Ann", "Cid" }));
    EXPECT_NE(grid->InternalRecords().get(), static_cast<tk::List*>(source.get()));
    EXPECT_TRUE(ListShowsInternalRecords(*grid));
    LayOut(*grid);
    // Row(1) is only read once at least three rows have been realised.
    ASSERT_GE(grid->RecordList()->RealisedRows().size(), 3U);
    EXPECT_TRUE(Row(*grid, 1).RowItem().SameObject(tk::Value(ann)));
}

// Sorting column 0 descending gives Cid, Bob, Ann, which is the names in descending order. Cid,
// added later to the observed source, is placed first, so the sort also applies to changes and not
// just to new sources.
TEST_F(RecordGridRecords, ASortStateOrdersEveryNewSetOfRecords)
{
    grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Descending));
    grid->SetRecordSource(tk::Value(Collection({ bob, ann, cid })));
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Cid", "Bob", "Ann" }));
    auto source = Collection({ ann, bob });
    grid->SetRecordSource(tk::Value(source));
    source->Add(tk::Value(cid));
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Cid", "Bob", "Ann" }));
}

// Adding a record keeps Bob selected. Removing the selected record clears the selection in both
// the grid and its list. A new source without Ann clears the selection too, and later changes to
// the old source no longer reach the grid.
TEST_F(RecordGridRecords, FollowsTheObservedCollectionAndKeepsTheSelectionInStep)
{
    auto source = Collection({ ann, bob });
    grid->SetRecordSource(tk::Value(source));
    grid->SetSelectedRecord(tk::Value(bob));
    source->Add(tk::Value(cid));
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Ann", "Bob", "Cid" }));
    EXPECT_TRUE(grid->SelectedRecord().SameObject(tk::Value(bob)));
    source->Remove(tk::Value(bob));
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Ann", "Cid" }));
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty());
    EXPECT_TRUE(grid->RecordList()->SelectedItem().IsEmpty());

    grid->SetSelectedRecord(tk::Value(ann));
    grid->SetRecordSource(tk::Value(Collection({ bob, cid })));
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty());
    // The old collection is no longer followed.
    source->Add(tk::Value(bob));
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Bob", "Cid" }));
}

// A value that is not a collection throws InvalidCastError.
TEST_F(RecordGridRecords, ASourceThatIsNotACollectionIsRefused)
{
    EXPECT_THROW(grid->SetRecordSource(tk::Value(ann)), tk::InvalidCastError);
}

// Once the grid is destroyed, the source is left with no CollectionChanged handlers, so a later
// Add reaches no grid.
TEST_F(RecordGridRecords, AGridGoneBeforeItsSourceStopsFollowingIt)
{
    auto source = Collection({ ann });
    grid->SetRecordSource(tk::Value(source));
    grid.reset();
    EXPECT_NO_THROW(source->Add(tk::Value(bob)));
    EXPECT_FALSE(source->CollectionChanged().HasHandlers());
}

// The empty view depends only on the source that was set: it shows for an empty source or for no
// source at all. Clearing an observed collection leaves it hidden.
TEST_F(RecordGridRecords, EmptyViewShowsForAnEmptySourceOnly)
{
    auto source = Collection({});
    grid->SetEmptyView(tk::Value(std::make_shared<tk::Label>()));
    grid->SetRecordSource(tk::Value(source));
    EXPECT_TRUE(grid->EmptyViewHost()->IsVisible());
    grid->SetRecordSource(tk::Value(Collection({ ann })));
    EXPECT_FALSE(grid->EmptyViewHost()->IsVisible());
    auto observed = Collection({ ann });
    grid->SetRecordSource(tk::Value(observed));
    observed->Clear();
    EXPECT_FALSE(grid->EmptyViewHost()->IsVisible()) << "collection changes leave the empty view";
    grid->SetRecordSource({});
    EXPECT_TRUE(grid->EmptyViewHost()->IsVisible());
    EXPECT_EQ(grid->InternalRecords()->Count(), 0U) << "clearing the source keeps the last records";
}

// Tapping row 1 selects Bob. SelectedRecordAs returns the record cast to the asked type, or null
// when the record is of another type. With selection off, a tap selects nothing, but
// RecordSelected is still raised.
TEST_F(RecordGridRecords, TapsOnRowsSelectRecordsAndRaiseRecordSelected)
{
    grid->SetRecordSource(tk::Value(Collection({ ann, bob, cid })));
    LayOut(*grid);
    std::vector<tk::Value> raised;
    grid->RecordSelected.Add([&](tk::Object& sender, const tk::SelectedItemChangedEventArgs& e) {
        EXPECT_EQ(&sender, grid.get());
        raised.push_back(e.SelectedItem);
    });
    grid->RecordList()->SendTap(1);
    EXPECT_TRUE(grid->SelectedRecord().SameObject(tk::Value(bob)));
    EXPECT_EQ(grid->SelectedRecordAs<Person>(), bob);
    EXPECT_EQ(grid->SelectedRecordAs<tk::ListView>(), nullptr) << "a record of another type";
    ASSERT_FALSE(raised.empty());
    EXPECT_TRUE(raised.back().SameObject(tk::Value(bob)));

    // From the page: the list follows.
    grid->SetSelectedRecord(tk::Value(cid));
    EXPECT_TRUE(grid->RecordList()->SelectedItem().SameObject(tk::Value(cid)));

    grid->SetSelectionEnabled(false);
    raised.clear();
    grid->RecordList()->SendTap(0);
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty());
    EXPECT_EQ(grid->SelectedRecordAs<Person>(), nullptr);
    EXPECT_TRUE(grid->RecordList()->SelectedItem().IsEmpty());
    EXPECT_FALSE(raised.empty()) << "RecordSelected is raised with selection off too";
}

// One pull raises RefreshRequested once and runs the command once. The list's refreshing flag is
// not copied back to the grid, while the grid's own setting, true and then false, is pushed to the
// list.
TEST_F(RecordGridRecords, PullToRefreshIsForwardedAndTheFlagStaysThePagesToClear)
{
    int executed = 0;
    int requested = 0;
    grid->SetRefreshCommand(std::make_shared<tk::Command>([&](const tk::Value&) { ++executed; }));
    grid->RefreshRequested.Add([&](tk::Object& sender, const tk::EventArgs&) {
        EXPECT_EQ(&sender, grid.get());
        ++requested;
    });
    EXPECT_TRUE(grid->RecordList()->SendRefresh());
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(executed, 1);
    EXPECT_FALSE(grid->IsRefreshing()) << "the list's own flag is not copied back";
    grid->SetIsRefreshing(true);
    grid->SetIsRefreshing(false);
    EXPECT_FALSE(grid->RecordList()->IsRefreshing());
}

// Changes to the line colour, palette and thickness repaint the rows already shown. The internal
// list and the realised cell are kept. The row layout's background takes the line colour and its
// padding takes the line thickness, and a selected row takes the new selected colour.
TEST_F(RecordGridRecords, Issue9_LineAndPaletteChangesRepaintTheShownRowsOnly)
{
    grid->SetRecordSource(tk::Value(Collection({ ann, bob })));
    LayOut(*grid);
    auto firstRow = grid->RecordList()->RealisedCell(0);
    auto records = grid->InternalRecords();
    grid->SetLineColor(tk::Color::Black);
    EXPECT_EQ(grid->InternalRecords(), records) << "no new list";
    EXPECT_EQ(grid->RecordList()->RealisedCell(0), firstRow) << "no new cell";
    EXPECT_EQ(Row(*grid, 0).RowLayout()->BackgroundColor(), tk::Color::Black);
    grid->SetRowBackgroundColors(std::make_shared<grid::RowColorPalette>(
        std::initializer_list<tk::Color> { tk::Color::Silver }));
    grid->SetLineThickness(tk::Thickness(4));
    EXPECT_EQ(grid->InternalRecords(), records);
    EXPECT_EQ(Row(*grid, 1).RowBackground(), tk::Color::Silver);
    EXPECT_EQ(Row(*grid, 1).RowLayout()->Padding(), tk::Thickness(4));
    grid->RecordList()->SendTap(1);
    grid->SetSelectedRowColor(tk::Color::SlateGray);
    EXPECT_EQ(Row(*grid, 1).RowBackground(), tk::Color::SlateGray);
    EXPECT_EQ(grid->RecordList()->RealisedCell(0), firstRow);
}
