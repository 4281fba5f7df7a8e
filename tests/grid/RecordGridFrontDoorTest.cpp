// The grid's typed front door: the caching strategy as an enum, SortBy, records of the
// caller's own type (a snapshot, or a typed list it follows), palettes from colours and
// subscriptions that end when dropped.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include "GridTestSupport.h"

#include "toolkit/Errors.h"

using namespace gridtest;
using grid::RecordGrid;
using grid::SortOrder;
using grid::SortSpec;

namespace {

using Names_ = std::vector<std::string>;

// Each test starts from an unsorted grid using the RecycleElement strategy, over three Person
// values: Cid 30 Oslo, Ann 25 Bergen and Bob 35 Aarhus.
class RecordGridFrontDoor : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        grid = std::make_shared<RecordGrid>(tk::ListViewCachingStrategy::RecycleElement);
        grid->SetColumns(PersonColumns());
        grid->SetRecords(std::vector { Person { "Cid", 30, "Oslo", {} },
            Person { "Ann", 25, "Bergen", {} }, Person { "Bob", 35, "Aarhus", {} } });
    }

    std::shared_ptr<RecordGrid> grid;
};

} // namespace

TEST_F(RecordGridFrontDoor, TheEnumConstructorPassesTheStrategyToTheList)
{
    EXPECT_EQ(grid->RecordList()->CachingStrategy(), tk::ListViewCachingStrategy::RecycleElement);
    EXPECT_EQ(std::make_shared<RecordGrid>(tk::ListViewCachingStrategy::RetainElement)
                  ->RecordList()
                  ->CachingStrategy(),
        tk::ListViewCachingStrategy::RetainElement);
    // A strategy value cast from an integer that the constructor does not accept raises
    // ArgumentError.
    EXPECT_THROW(RecordGrid(static_cast<tk::ListViewCachingStrategy>(7)), tk::ArgumentError);
}

TEST_F(RecordGridFrontDoor, SortBySaysEveryColumnAndOrderIncludingColumnZeroDescending)
{
    // By name descending the rows are Cid, Bob, Ann. The sort state records column 0, and the
    // order kept for column 0 is Descending.
    grid->SortBy(0, SortOrder::Descending);
    EXPECT_EQ(Names(*grid), (Names_ { "Cid", "Bob", "Ann" }));
    EXPECT_EQ(*grid->SortState(), SortSpec(0, SortOrder::Descending));
    EXPECT_EQ(grid->SortOrders().at(0), SortOrder::Descending);
    // By age ascending the rows are Ann 25, Cid 30, Bob 35.
    grid->SortBy(1, SortOrder::Ascending);
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Cid", "Bob" }));
    // By city descending the rows are Oslo (Cid), Bergen (Ann), Aarhus (Bob).
    grid->SortBy(2, SortOrder::Descending);
    EXPECT_EQ(Names(*grid), (Names_ { "Cid", "Ann", "Bob" }));
    EXPECT_TRUE(ListShowsInternalRecords(*grid));
}

TEST_F(RecordGridFrontDoor, SortByRefusesWhatSetSortStateRefusesAndChangesNothing)
{
    grid->SortBy(1, SortOrder::Ascending);
    grid->Columns()->At(2)->SetSortable(false);
    // Column 2 was made unsortable above, and 3 is past the three columns. The rest are the
    // largest int32, uint32 and size_t values, and each of them must fail in the same way and with
    // the same message.
    const std::size_t refused[] = { 2, 3, std::size_t { std::numeric_limits<std::int32_t>::max() },
        std::size_t { std::numeric_limits<std::uint32_t>::max() },
        std::numeric_limits<std::size_t>::max() };
    for (std::size_t column : refused) {
        try {
            grid->SortBy(column, SortOrder::Descending);
            ADD_FAILURE() << "column " << column << " was accepted";
        } catch (const tk::ArgumentError& error) {
            EXPECT_STREQ(error.what(), "Value is an invalid value for SortState.") << column;
        }
        // Each refused call leaves the age-ascending state and its rows exactly as they were.
        EXPECT_EQ(*grid->SortState(), SortSpec(1, SortOrder::Ascending)) << column;
        EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Cid", "Bob" })) << column;
    }
    // With sorting turned off, the call is refused as an invalid operation rather than an invalid
    // argument, and the rows stay put.
    grid->SetSortingEnabled(false);
    EXPECT_THROW(grid->SortBy(0, SortOrder::Ascending), tk::InvalidOperationError);
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Cid", "Bob" }));
}

TEST_F(RecordGridFrontDoor, TypedRecordsAreShownWithoutCopiesAndKeepTheirIdentity)
{
    auto ann = MakePerson("Ann", 25);
    auto bob = MakePerson("Bob", 35);
    // A vector of shared pointers: the grid shows these very objects, so the record at row 1 is
    // the same ann.
    grid->SetRecords(std::vector { bob, ann });
    ASSERT_EQ(Names(*grid), (Names_ { "Bob", "Ann" }));
    EXPECT_TRUE(grid->InternalRecords()->ItemAt(1).SameObject(tk::Value(ann)));
    // The list set as RecordSource is the one the rows read, not a copy of it.
    EXPECT_EQ(grid::RecordGridAccess::Rows(*grid)->Records().get(),
        grid->RecordSource().As<std::shared_ptr<tk::List>>().get());
    grid->SortBy(0, SortOrder::Ascending);
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Bob" }));
    // The selection finds bob by identity after sorting has moved him to row 1.
    grid->SetSelectedRecord(tk::Value(bob));
    EXPECT_TRUE(grid->SelectedRecord().SameObject(tk::Value(bob)));
    // Replacing the records with an empty list drops every row and the selection bob held.
    grid->SetRecords(std::vector<Person> {});
    EXPECT_EQ(Names(*grid), Names_ {});
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty());
}

TEST_F(RecordGridFrontDoor, ATypedObservableListIsFollowedWhileSorted)
{
    using People = tk::ObservableList<Person>;
    using Change = std::function<void(People&)>;
    // The changes run one after another on the same list, each starting where the last one left
    // it. The sizes run 3, 4, 5, 6, 7, 6, 5, 5, 5, so Move(0, 4) stays in range.
    const std::vector<std::pair<const char*, Change>> changes = {
        { "add",
            [](People& p) {
                p.Add(Person { "Dan", 28, "Oslo", {} });
            } },
        { "add a pointer", [](People& p) { p.Add(MakePerson("Eve", 25)); } },
        { "insert first",
            [](People& p) {
                p.Insert(0, Person { "Fay", 40, "Bergen", {} });
            } },
        { "insert in the middle", [](People& p) { p.Insert(3, MakePerson("Gus", 30)); } },
        { "remove at", [](People& p) { p.RemoveAt(1); } },
        { "remove a record", [](People& p) { p.Remove(p.At(2)); } },
        { "replace",
            [](People& p) {
                p.Replace(0, Person { "Hal", 19, "Aarhus", {} });
            } },
        { "replace with an equal key", [](People& p) { p.Replace(2, MakePerson("Ida", 25)); } },
        { "move", [](People& p) { p.Move(0, 4); } },
    };
    // Each pass runs every change once sorted by age ascending and once sorted by name descending,
    // each time on a fresh list.
    for (const auto& [column, order] :
        { std::pair { 1, SortOrder::Ascending }, std::pair { 0, SortOrder::Descending } }) {
        auto people = std::make_shared<People>(std::vector { Person { "Cid", 30, "Oslo", {} },
            Person { "Ann", 25, "Bergen", {} }, Person { "Bob", 35, "Aarhus", {} } });
        // The grid is given the shared list itself, so it follows that list's changes rather than
        // a copy.
        grid->SetRecords(people);
        grid->SortBy(static_cast<std::size_t>(column), order);
        LayOut(*grid);
        EXPECT_EQ(grid::RecordGridAccess::Rows(*grid)->Records().get(), people.get())
            << "the rows read the caller's list itself";
        for (const auto& [name, change] : changes) {
            change(*people);
            // What a full stable sort of the list as it is now shows.
            std::vector<const Person*> expected;
            for (const Person& person : people->Records()) {
                expected.push_back(&person);
            }
            std::stable_sort(expected.begin(), expected.end(),
                [byAge = column == 1](const Person* a, const Person* b) {
                    return byAge ? a->Age < b->Age : *a->Name > *b->Name;
                });
            Names_ expectedNames;
            for (const Person* person : expected) {
                expectedNames.push_back(*person->Name);
            }
            ASSERT_EQ(Names(*grid), expectedNames) << name << ", column " << column;
            EXPECT_TRUE(ListShowsInternalRecords(*grid)) << name;
            // Row 0's record must be the very Person stored in the list. This shows that no copy
            // is made and that ties go to the earliest list position.
            EXPECT_EQ(Row(*grid, 0).RowItem().As<std::shared_ptr<Person>>().get(), expected[0])
                << name;
        }
    }
}

TEST_F(RecordGridFrontDoor, PalettesFromColoursRepeatOverTheRows)
{
    const tk::Color red = tk::Color::FromRgba(255, 0, 0);
    const tk::Color blue = tk::Color::FromRgba(0, 0, 255);
    const tk::Color ink = tk::Color::FromRgba(10, 10, 10);
    // Palettes repeat by row index: two background colours give red, blue, red, and a single text
    // colour gives ink on every row.
    grid->SetRowBackgroundColors({ red, blue });
    grid->SetRowTextColors({ ink });
    LayOut(*grid);
    const tk::Color expected[] = { red, blue, red };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(*grid, i).RowBackground(), expected[i]) << i;
        EXPECT_EQ(Row(*grid, i).RowTextColor(), ink) << i;
    }
    grid::RowColorPalette fromVector(std::vector { red, blue, ink });
    // Three colours from a vector; index 5 wraps to 5 mod 3 = 2, which is ink.
    EXPECT_EQ(fromVector.Count(), 3U);
    EXPECT_EQ(fromVector.GetColor(5, {}), ink);
}

TEST_F(RecordGridFrontDoor, ASubscriptionEndsWhenDroppedAndMayOutliveTheGrid)
{
    LayOut(*grid);
    std::vector<std::string> selected;
    auto handler = [&](tk::Object&, const tk::SelectedItemChangedEventArgs& e) {
        selected.push_back(e.SelectedItem.As<std::shared_ptr<Person>>()->Name.value_or(""));
    };
    // The grid may already hold handlers of its own, so handler counts are compared against this
    // baseline.
    const std::size_t before = grid->RecordSelected.HandlerCount();
    {
        tk::EventSubscription subscription = grid->RecordSelected.Subscribe(handler);
        EXPECT_EQ(grid->RecordSelected.HandlerCount(), before + 1);
        // The rows are unsorted (Cid, Ann, Bob), so tapping row 1 reports Ann.
        grid->RecordList()->SendTap(1);
        // The move hands the registration to moved, so the tap on row 2 (Bob) still reaches the
        // handler.
        auto moved = std::move(subscription);
        EXPECT_FALSE(subscription); // NOLINT(bugprone-use-after-move): moved-from is empty
        grid->RecordList()->SendTap(2);
    }
    // Leaving the scope destroys moved and removes the handler, so the later tap on row 0 (Cid) is
    // not recorded.
    EXPECT_EQ(grid->RecordSelected.HandlerCount(), before);
    grid->RecordList()->SendTap(0);
    EXPECT_EQ(selected, (Names_ { "Ann", "Bob" }));

    auto outliving = grid->RecordSelected.Subscribe(handler);
    grid.reset();
    outliving.Reset(); // the grid and its event are gone: nothing to remove, no crash
    EXPECT_FALSE(outliving);
}
