/*
 * Tests how a RecordGrid sorts its records from header taps, Shift+taps, SortState, SortKeys text
 * and markup. The fixture gives each test a fresh grid of four people in the unsorted order Cid,
 * Ann, Bob, Dan over three columns, which the cases show to be name, age and city. Helpers read
 * back the shown names, the key text, each header's rank label and the header's own styles. The
 * tests check that sorts are stable, that refused sorts leave records, state and orders untouched,
 * where NaN keys go, and that live list changes land where a full sort would put them.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "GridTestSupport.h"

#include "grid/GridTypes.h"
#include "grid/SortKeyList.h"
#include "toolkit/ObservableList.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/markup/MarkupError.h"
#include "toolkit/markup/MarkupLoader.h"

using namespace gridtest;
using grid::RecordGrid;
using grid::SortKeyList;
using grid::SortOrder;
using grid::SortSpec;

namespace {

// Many tests compare against the fixture's starting order, Cid Ann Bob Dan, to show that nothing
// moved.
class RecordGridSorting : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // A new grid per test, so no sort state, orders or key list carry over between tests.
        grid = std::make_shared<RecordGrid>();
        grid->SetColumns(PersonColumns());
        grid->SetRecordSource(
            tk::Value(Collection({ MakePerson("Cid", 30, "Oslo"), MakePerson("Ann", 25, "Bergen"),
                MakePerson("Bob", 30, "Aarhus"), MakePerson("Dan", 25, "Oslo") })));
    }

    tk::View& HeaderCell(std::size_t column)
    {
        // Finds the cell by its position among the header layout's children; `at` throws
        // `std::out_of_range` for a column past the built cells.
        return *grid->HeaderLayout()->Children().Views().at(column);
    }
    void Tap(std::size_t column) { HeaderCell(column).SendTap(); }
    void ShiftTap(std::size_t column)
    {
        // Shift is held only for this one tap and cleared afterwards, so a later Tap counts as a
        // plain tap.
        platform_->SetHeldModifiers(tk::KeyModifiers::Shift);
        Tap(column);
        platform_->SetHeldModifiers(tk::KeyModifiers::None);
    }
    // "null" tells a missing key list apart from an empty one, whose text is "".
    std::string Keys() const { return grid->SortKeys() ? grid->SortKeys()->ToText() : "null"; }
    /// The rank each header shows, "" where it shows none.
    std::vector<std::string> Ranks() const
    {
        std::vector<std::string> ranks;
        for (const auto& item : grid->Columns()->Items()) {
            const auto& label = item.As<std::shared_ptr<grid::GridColumn>>()->SortRankLabel();
            // A hidden label counts as no rank, even if it still holds text; a column that is not
            // a key therefore reads as "".
            ranks.push_back(label->IsVisible() ? label->Text().value_or("") : "");
        }
        return ranks;
    }
    std::shared_ptr<tk::Style> HeaderStyle(const std::string& key)
    {
        // Styles come from the header layout's own resources, so tests can compare an indicator's
        // style with them by identity.
        return grid->HeaderLayout()->Resources()->Get(key).As<std::shared_ptr<tk::Style>>();
    }

    std::shared_ptr<RecordGrid> grid;
};

using Names_ = std::vector<std::string>;

// The same kilometre value is stored as a plain number and as a one-element list, so a sort can
// read it in place ("Km") or through an indexed path ("Kms[0]").
struct Leg {
    double Km = 0;
    std::vector<double> Kms;
};
BOOST_DESCRIBE_STRUCT(Leg, (), (Km, Kms))

Leg MakeLeg(double km)
{
    return Leg { km, { km } };
}

/// The grid's rows as text: the kilometres, "nan" for any NaN.
std::string Kms(const RecordGrid& grid)
{
    std::string text;
    for (const auto& item : grid.InternalRecords()->Items()) {
        double km = item.As<std::shared_ptr<Leg>>()->Km;
        // NaN is written as "nan" here, so the expected strings do not depend on how tk::Value
        // prints NaN.
        text += (text.empty() ? "" : " ") + (std::isnan(km) ? "nan" : tk::Value(km).ToString());
    }
    return text;
}

} // namespace

TEST_F(RecordGridSorting, TapsAlternateAscendingAndDescending)
{
    // Each tap flips the order: the first tap sorts ascending, the second descending, and the
    // third ascending again, with no unsorted step in the cycle.
    Tap(0);
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Bob", "Cid", "Dan" }));
    EXPECT_EQ(grid->SortOrders().at(0), SortOrder::Ascending);
    EXPECT_EQ(*grid->SortState(), SortSpec(0, SortOrder::Ascending));
    Tap(0);
    EXPECT_EQ(Names(*grid), (Names_ { "Dan", "Cid", "Bob", "Ann" }));
    EXPECT_EQ(grid->SortOrders().at(0), SortOrder::Descending);
    Tap(0);
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Bob", "Cid", "Dan" }));
    // Checks that the list shows the grid's sorted internal records and not the source.
    EXPECT_TRUE(ListShowsInternalRecords(*grid));
}

TEST_F(RecordGridSorting, EqualKeysKeepTheirPreviousOrder)
{
    // The tap by name sets up the tie order that the age sort must keep.
    Tap(0); // Ann Bob Cid Dan
    Tap(1); // by age ascending: 25s then 30s, each in name order
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Dan", "Bob", "Cid" }));
    // Descending does not reverse the whole list: 30s come first (Bob, Cid), then 25s (Ann, Dan),
    // each group still in name order.
    Tap(1); // descending keeps equal ages in their order too
    EXPECT_EQ(Names(*grid), (Names_ { "Bob", "Cid", "Ann", "Dan" }));
}

// A tap on another column clears the old column's indicator style and image and sets its order to
// None; only the tapped column keeps an order.
TEST_F(RecordGridSorting, OtherColumnsLoseTheirIndicatorAndOrder)
{
    Tap(0);
    Tap(1);
    for (std::size_t k : { 0U, 2U }) {
        auto indicator = grid->Columns()->At(k)->SortIndicator();
        EXPECT_EQ(indicator->Style(), nullptr) << k;
        EXPECT_EQ(indicator->Source(), nullptr) << k;
        EXPECT_EQ(grid->SortOrders().at(static_cast<std::int32_t>(k)), SortOrder::None);
    }
    EXPECT_EQ(grid->SortOrders().at(1), SortOrder::Ascending);
}

TEST_F(RecordGridSorting, DefaultIconsShowThroughTheHeaderStyles)
{
    Tap(2);
    auto indicator = grid->Columns()->At(2)->SortIndicator();
    EXPECT_EQ(indicator->Style(), HeaderStyle("AscendingIconStyle"));
    EXPECT_EQ(indicator->Source(), grid->AscendingIcon());
    // A non-null binding shows that the icon reaches the image through the style's binding, not by
    // being set directly.
    EXPECT_NE(indicator->GetBinding(tk::Image::SourceProperty), nullptr) << "bound by the style";
    Tap(2);
    EXPECT_EQ(indicator->Style(), HeaderStyle("DescendingIconStyle"));
    EXPECT_EQ(indicator->Source(), grid->DescendingIcon());
}

// A custom style with no image setter still shows the icon chosen on the grid, so the icon is
// applied apart from the style.
TEST_F(RecordGridSorting, OwnIconStylesWithoutAnImageGetTheChosenIcon)
{
    auto plain = std::make_shared<tk::Style>(tk::Image::StaticType());
    grid->SetDescendingIconStyle(plain);
    auto icon = tk::ImageSource::FromFile("down.png");
    grid->SetDescendingIcon(icon);
    grid->SetSortState(std::make_shared<SortSpec>(0, SortOrder::Descending));
    auto indicator = grid->Columns()->At(0)->SortIndicator();
    EXPECT_EQ(indicator->Style(), plain);
    EXPECT_EQ(indicator->Source(), icon);
}

TEST_F(RecordGridSorting, OrderNoneSortsAscendingAndRecordsNone)
{
    // An order of None sorts ascending and shows the ascending icon, but records None; a tap then
    // counts from there and moves to ascending.
    grid->SetSortState(std::make_shared<SortSpec>(0, SortOrder::None));
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Bob", "Cid", "Dan" }));
    EXPECT_EQ(grid->Columns()->At(0)->SortIndicator()->Style(), HeaderStyle("AscendingIconStyle"));
    EXPECT_EQ(grid->SortOrders().at(0), SortOrder::None);
    Tap(0);
    EXPECT_EQ(grid->SortOrders().at(0), SortOrder::Ascending) << "None leads to ascending";
}

TEST_F(RecordGridSorting, UnsortableColumnsAndDisabledSortingIgnoreTaps)
{
    grid->Columns()->At(1)->SetSortable(false);
    Tap(1);
    // The unsortable column leaves the source order and sets no SortState.
    EXPECT_EQ(Names(*grid), (Names_ { "Cid", "Ann", "Bob", "Dan" }));
    EXPECT_EQ(grid->SortState(), nullptr);

    // Switching sorting off leaves the built header's taps in place; they do nothing.
    grid->SetSortingEnabled(false);
    EXPECT_NO_THROW(Tap(0));
    EXPECT_EQ(grid->SortState(), nullptr);

    // Once rebuilt with sorting off, each header cell holds only its label, with no tap recognizer
    // and no indicator.
    grid->RebuildHeader();
    for (std::size_t k = 0; k < 3; ++k) {
        auto& cell = dynamic_cast<tk::Grid&>(HeaderCell(k));
        EXPECT_EQ(cell.Children().Count(), 1U);
        EXPECT_EQ(cell.Children().Views()[0], grid->Columns()->At(k)->HeaderLabel());
        EXPECT_TRUE(cell.GestureRecognizers().empty());
    }
}

TEST_F(RecordGridSorting, RefusedSortsChangeNothing)
{
    // Sets a state first, so the test can show that each refusal below keeps it.
    Tap(0);
    auto before = grid->InternalRecords();
    auto state = grid->SortState();
    grid->SetSortingEnabled(false);
    EXPECT_THROW(grid->SetSortState(std::make_shared<SortSpec>(1, SortOrder::Ascending)),
        tk::InvalidOperationError);
    grid->SetSortingEnabled(true);
    grid->Columns()->At(2)->SetValuePath(std::nullopt);
    // With no ValuePath the setter throws InvalidOperationError, and the message names the column
    // index.
    try {
        grid->SetSortState(std::make_shared<SortSpec>(2, SortOrder::Ascending));
        ADD_FAILURE() << "no error";
    } catch (const tk::InvalidOperationError& error) {
        EXPECT_EQ(std::string(error.what()), "Column 2 has no ValuePath to sort the records by.");
    }
    // SortRecords refuses the same column by throwing, not by returning false.
    EXPECT_THROW(grid->SortRecords(std::make_shared<SortSpec>(2, SortOrder::Ascending)),
        tk::InvalidOperationError);
    // The internal record list is compared by identity: a refused sort must not even replace it.
    EXPECT_EQ(grid->InternalRecords(), before);
    EXPECT_EQ(grid->SortState(), state);
    EXPECT_EQ(grid->SortOrders().at(0), SortOrder::Ascending);
    EXPECT_EQ(grid->SortOrders().at(2), SortOrder::None);
    // A tap on the column without a path is ignored.
    EXPECT_NO_THROW(Tap(2));
    EXPECT_EQ(grid->SortState(), state);
}

// SortRecords returns false, without throwing, when the grid has no records, when the index is
// past the columns (7 of 3), or when the column is unsortable.
TEST_F(RecordGridSorting, SortingStopsEarlyForMissingColumnsOrRecords)
{
    auto empty = std::make_shared<RecordGrid>();
    empty->SetColumns(PersonColumns());
    EXPECT_FALSE(empty->SortRecords(std::make_shared<SortSpec>(0, SortOrder::Ascending)));
    EXPECT_FALSE(grid->SortRecords(std::make_shared<SortSpec>(7, SortOrder::Ascending)));
    grid->Columns()->At(0)->SetSortable(false);
    EXPECT_FALSE(grid->SortRecords(std::make_shared<SortSpec>(0, SortOrder::Ascending)));
    EXPECT_EQ(Names(*grid), (Names_ { "Cid", "Ann", "Bob", "Dan" }));
}

TEST_F(RecordGridSorting, NewRecordsReachTheListWhenTheSortCannotApply)
{
    // The age sort stays stored after the column becomes unsortable.
    Tap(1);
    grid->Columns()->At(1)->SetSortable(false);
    grid->SetRecordSource(tk::Value(Collection({ MakePerson("Eve", 1), MakePerson("Abe", 2) })));
    // The new source cannot be sorted by that key, but its records still appear, in source order
    // (Eve, Abe).
    EXPECT_EQ(Names(*grid), (Names_ { "Eve", "Abe" }));
    EXPECT_TRUE(ListShowsInternalRecords(*grid));
}

TEST_F(RecordGridSorting, RebuildResetsOrdersAndUsesLineThickness)
{
    Tap(0);
    // With Thickness(2, 1, 4, 3) the header padding keeps 2, 1 and 4 with a bottom of 0, and the
    // column spacing becomes 3.
    grid->SetLineThickness(tk::Thickness(2, 1, 4, 3));
    grid->RebuildHeader();
    EXPECT_EQ(grid->HeaderLayout()->Padding(), tk::Thickness(2, 1, 4, 0));
    EXPECT_EQ(grid->HeaderLayout()->ColumnSpacing(), 3.0);
    ASSERT_EQ(grid->SortOrders().size(), 3U);
    // The rebuild resets every column's order to None, and the indicator goes back to the
    // RecordGridSortIcon style.
    for (const auto& [column, order] : grid->SortOrders()) {
        EXPECT_EQ(order, SortOrder::None) << column;
    }
    EXPECT_EQ(grid->Columns()->At(0)->SortIndicator()->Style(), HeaderStyle("RecordGridSortIcon"));
    EXPECT_EQ(grid->HeaderLayout()->ColumnDefinitions()->Count(), 3U);
}

TEST_F(RecordGridSorting, ColumnTwiceIsRefusedAndTheHeaderKept)
{
    auto columns = PersonColumns();
    columns->Add(tk::Value(columns->At(0)));
    // The same column object twice is an ArgumentError, and the header built before keeps its
    // three cells.
    EXPECT_THROW(grid->SetColumns(columns), tk::ArgumentError);
    EXPECT_EQ(grid->HeaderLayout()->Children().Count(), 3U);
}

TEST_F(RecordGridSorting, KeysOfOtherTypesAndUnreadableKeys)
{
    // Numbers sort numerically.
    grid->SetSortState(std::make_shared<SortSpec>(1, SortOrder::Descending));
    // Age is read as a number, so descending puts a 30 first; Cid leads because it came before Bob
    // among the 30s.
    EXPECT_EQ(Names(*grid).front(), "Cid");
    // A path that names nothing gives every record the same key: the order stays.
    auto before = Names(*grid);
    // A path that reads nothing gives every record an equal key, so the stable sort keeps the
    // order.
    grid->Columns()->At(2)->SetValuePath("Missing.Part");
    grid->SetSortState(std::make_shared<SortSpec>(2, SortOrder::Ascending));
    EXPECT_EQ(Names(*grid), before);
    // An index that cannot be read (not a number, out of range) counts as nothing too,
    // rather than failing the sort.
    for (const char* path : { "Scores[x]", "Scores[3]", "Scores[", "[0]" }) {
        grid->Columns()->At(2)->SetValuePath(path);
        grid->SetSortState(std::make_shared<SortSpec>(2, SortOrder::Descending));
        EXPECT_EQ(Names(*grid), before) << path;
        grid->SetSortState(std::make_shared<SortSpec>(2, SortOrder::Ascending));
        EXPECT_EQ(Names(*grid), before) << path;
    }
}

TEST_F(RecordGridSorting, Issue10_KeysThatDoNotCompareAreRefusedBeforeStoringAndTapsIgnored)
{
    // The state that every refusal below must leave in place: name descending.
    grid->SetSortState(std::make_shared<SortSpec>(0, SortOrder::Descending));
    const auto names = Names(*grid);
    const auto state = grid->SortState();
    const auto orders = grid->SortOrders();
    const auto records = grid->InternalRecords();
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(grid->SortState(), state) << what;
        EXPECT_EQ(Names(*grid), names) << what;
        EXPECT_EQ(grid->SortOrders(), orders) << what;
        EXPECT_EQ(grid->InternalRecords(), records) << what;
        // Column 2 never gets an indicator style, so a refused sort must not touch the header
        // either.
        EXPECT_EQ(grid->Columns()->At(2)->SortIndicator()->Style(), nullptr) << what;
    };
    // Record-valued keys: every record's Scores is a list, and lists do not compare.
    grid->Columns()->At(2)->SetValuePath("Scores");
    // Every record's Scores is a list, which does not compare, so assignment throws ArgumentError
    // before anything is stored.
    EXPECT_THROW(
        grid->SetSortState(std::make_shared<SortSpec>(2, SortOrder::Ascending)), tk::ArgumentError);
    unchanged("assigned");
    EXPECT_NO_THROW(Tap(2));
    unchanged("tapped");
    // FromSignedIndex(-2) asks for column 2 descending, which is refused in the same way.
    EXPECT_THROW(grid->SetSortState(SortSpec::FromSignedIndex(-2)), tk::ArgumentError);
    unchanged("assigned descending");
}

TEST_F(RecordGridSorting, Issue20_NanKeysGoAfterEveryNumberInTheSortThePlacementAndCompare)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Builds a one-column list that reads its key through `path`.
    auto kmColumns = [](const char* path) {
        return std::make_shared<grid::ColumnList>(
            std::initializer_list<std::shared_ptr<grid::GridColumn>> { MakeColumn("Km", path) });
    };
    // The issue's reproduction: the live placement and a full sort agree.
    auto legs = std::make_shared<tk::ObservableList<Leg>>(
        std::vector { MakeLeg(1.0), MakeLeg(nan), MakeLeg(2.0) });
    grid->SetColumns(kmColumns("Km"));
    grid->SetRecords(legs);
    // Records 1, NaN, 2 sort to "1 2 nan": NaN goes after every number.
    grid->SortBy(0, SortOrder::Ascending);
    EXPECT_EQ(Kms(*grid), "1 2 nan");
    // The live add of 3 lands before the NaN, as the full sort after ReloadRecords also places it.
    legs->Add(MakeLeg(3.0));
    EXPECT_EQ(Kms(*grid), "1 2 3 nan");
    grid->ReloadRecords();
    EXPECT_EQ(Kms(*grid), "1 2 3 nan");

    // NaN of either sign (0.0 / 0.0 has its sign bit set on x86), beside the infinities, read
    // in place ("Km") and through the boxed path ("Kms[0]"), and placed live.
    for (const char* path : { "Km", "Kms[0]" }) {
        for (auto order : { SortOrder::Ascending, SortOrder::Descending }) {
            auto more = std::make_shared<tk::ObservableList<Leg>>(std::vector {
                MakeLeg(-nan), MakeLeg(inf), MakeLeg(1.0), MakeLeg(nan), MakeLeg(-inf) });
            grid->SetColumns(kmColumns(path));
            grid->SetRecords(more);
            grid->SortBy(0, order);
            bool up = order == SortOrder::Ascending;
            // Descending is the exact reverse: both NaNs come first, ahead of +inf.
            EXPECT_EQ(Kms(*grid), up ? "-inf 1 inf nan nan" : "nan nan inf 1 -inf") << path;
            more->Add(MakeLeg(-nan));
            // The added -NaN joins the NaN group, and the 2 inserted at index 0 lands between 1
            // and inf.
            more->Insert(0, MakeLeg(2.0));
            EXPECT_EQ(Kms(*grid), up ? "-inf 1 2 inf nan nan nan" : "nan nan nan inf 2 1 -inf")
                << path;
        }
    }

    // Compare ranks NaN of either sign above every number, infinities and integers included, and
    // treats NaN and -NaN as equal.
    EXPECT_EQ(tk::Value::Compare(tk::Value(nan), tk::Value(inf)), 1);
    EXPECT_EQ(tk::Value::Compare(tk::Value(-nan), tk::Value(-inf)), 1);
    EXPECT_EQ(tk::Value::Compare(tk::Value(std::int32_t { 5 }), tk::Value(-nan)), -1);
    EXPECT_EQ(tk::Value::Compare(tk::Value(nan), tk::Value(-nan)), 0);
}

TEST_F(RecordGridSorting, SortKeysOrderByEachKeyInTurnAndSortStateFollowsTheFirst)
{
    // snippet begin: sort-keys
    grid->SetSortKeys("-2,0"); // column 2 descending, then column 0
    EXPECT_EQ(*grid->SortState(), SortSpec(2, SortOrder::Descending));
    EXPECT_EQ(grid->SortKeys()->ToText(), "-2,0");
    // snippet end: sort-keys
    // Cid 30 Oslo, Ann 25 Bergen, Bob 30 Aarhus, Dan 25 Oslo.
    const struct {
        const char* Text;
        Names_ Expected;
    } cases[] = {
        { "1,0", { "Ann", "Dan", "Bob", "Cid" } },
        { "-1,0", { "Bob", "Cid", "Ann", "Dan" } },
        { "2,-1,0", { "Bob", "Ann", "Cid", "Dan" } },
        { "-2, -0", { "Dan", "Cid", "Ann", "Bob" } },
    };
    for (const auto& c : cases) {
        grid->SetSortKeys(c.Text);
        EXPECT_EQ(Names(*grid), c.Expected) << c.Text;
        EXPECT_TRUE(ListShowsInternalRecords(*grid)) << c.Text;
        auto first = SortKeyList::Parse(c.Text)->Keys().front();
        EXPECT_EQ(*grid->SortState(), SortSpec(first.ColumnIndex, first.Order)) << c.Text;
    }
    EXPECT_EQ(grid->SortOrders().at(2), SortOrder::Descending);
    EXPECT_EQ(grid->SortOrders().at(0), SortOrder::Descending);
    EXPECT_EQ(grid->SortOrders().at(1), SortOrder::None);
    // After "-2, -0" column 2 is rank 1 and column 0 rank 2; column 1 is no key and shows nothing.
    EXPECT_EQ(Ranks(), (std::vector<std::string> { "2", "", "1" }));
    EXPECT_EQ(grid->Columns()->At(1)->SortIndicator()->Style(), nullptr);

    // SortState makes its column the only key; clearing the keys clears it and keeps the rows.
    grid->SetSortState(std::make_shared<SortSpec>(1, SortOrder::Descending));
    EXPECT_EQ(Keys(), "-1");
    // With a single key no header shows a rank.
    EXPECT_EQ(Ranks(), (std::vector<std::string> { "", "", "" }));
    auto shown = Names(*grid);
    // Empty text clears SortState but leaves the rows where they are, with no re-sort back to
    // source order.
    grid->SetSortKeys("");
    EXPECT_EQ(grid->SortState(), nullptr);
    EXPECT_EQ(Names(*grid), shown);
    grid->SetSortState(nullptr);
    // A null SortState leaves an empty key list, not a missing one.
    EXPECT_EQ(Keys(), "");
}

TEST_F(RecordGridSorting, ShiftTapAddsTheNextKeyOrFlipsOneAndAPlainTapStartsOver)
{
    Tap(1);
    // Shift+tap on a column that is not a key adds it as the next key, ascending.
    ShiftTap(0);
    EXPECT_EQ(Keys(), "1,0");
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Dan", "Bob", "Cid" }));
    EXPECT_EQ(Ranks(), (std::vector<std::string> { "2", "1", "" }));
    // Shift+tap on an existing key flips its order and keeps its place: age ascending, names
    // descending gives Dan Ann, Cid Bob.
    ShiftTap(0);
    EXPECT_EQ(Keys(), "1,-0");
    EXPECT_EQ(Names(*grid), (Names_ { "Dan", "Ann", "Cid", "Bob" }));
    // Flipping the first key also changes SortState, which follows the first key.
    ShiftTap(1);
    EXPECT_EQ(Keys(), "-1,-0");
    EXPECT_EQ(*grid->SortState(), SortSpec(1, SortOrder::Descending));
    // A refused Shift+tap (a column without a path) changes nothing.
    grid->Columns()->At(2)->SetValuePath(std::nullopt);
    ShiftTap(2);
    EXPECT_EQ(Keys(), "-1,-0");
    // A plain tap drops every key and starts over with that column ascending.
    Tap(0);
    EXPECT_EQ(Keys(), "0");
    EXPECT_EQ(Names(*grid), (Names_ { "Ann", "Bob", "Cid", "Dan" }));
    EXPECT_EQ(Ranks(), (std::vector<std::string> { "", "", "" }));
}

// Each refused key text throws and leaves keys, state, rows, orders and ranks exactly as "1,0" set
// them.
TEST_F(RecordGridSorting, RefusedSortKeysChangeNothing)
{
    grid->SetSortKeys("1,0");
    const auto names = Names(*grid);
    const auto keys = grid->SortKeys();
    const auto state = grid->SortState();
    const auto orders = grid->SortOrders();
    auto unchanged = [&](const std::string& what) {
        EXPECT_EQ(grid->SortKeys(), keys) << what;
        EXPECT_EQ(grid->SortState(), state) << what;
        EXPECT_EQ(Names(*grid), names) << what;
        EXPECT_EQ(grid->SortOrders(), orders) << what;
        EXPECT_EQ(Ranks(), (std::vector<std::string> { "2", "1", "" })) << what;
    };
    for (const char* text :
        { "a", "1,", ",1", "1,,2", "--1", "1 2", "2147483648", "1,-1", "0x1" }) {
        try {
            grid->SetSortKeys(text);
            ADD_FAILURE() << text << ": no error";
        } catch (const tk::ArgumentError& error) {
            // The message quotes the offending text in single quotes.
            EXPECT_NE(
                std::string(error.what()).find(std::string("'") + text + "'"), std::string::npos)
                << error.what();
        }
        unchanged(text);
    }
    EXPECT_THROW(grid->SetSortKeys("0,3"), tk::ArgumentError) << "past the end";
    unchanged("past the end");
    // A key list object that names the same column twice is refused like the text form.
    EXPECT_THROW(grid->SetSortKeys(std::make_shared<SortKeyList>(std::vector<grid::SortKey> {
                     { 0, SortOrder::Ascending }, { 0, SortOrder::Descending } })),
        tk::ArgumentError)
        << "a column twice";
    unchanged("a column twice");
    grid->Columns()->At(2)->SetValuePath("Scores");
    EXPECT_THROW(grid->SetSortKeys("0,2"), tk::ArgumentError) << "keys that do not compare";
    unchanged("keys that do not compare");
    grid->Columns()->At(2)->SetValuePath(std::nullopt);
    try {
        // A column with no path gives InvalidOperationError, not ArgumentError, even inside a key
        // list.
        grid->SetSortKeys("0,2");
        ADD_FAILURE() << "no error";
    } catch (const tk::InvalidOperationError& error) {
        EXPECT_EQ(std::string(error.what()), "Column 2 has no ValuePath to sort the records by.");
    }
    unchanged("no value path");
}

TEST_F(RecordGridSorting, SortKeysInMarkupAndTheLoadersErrorForBadText)
{
    // Registers the grid types before markup that names them is loaded.
    grid::RegisterGridTypes();
    auto load = [](const std::string& keys) {
        return tk::MarkupLoader::Load<tk::ContentPage>(R"(<?xml version="1.0" encoding="utf-8"?>
<ContentPage xmlns="urn:toolkit">
  <RecordGrid SortKeys=")"
            + keys + R"(">
    <RecordGrid.Columns>
      <ColumnList>
        <GridColumn HeaderText="Name" ValuePath="Name"/>
        <GridColumn HeaderText="Age" ValuePath="Age"/>
      </ColumnList>
    </RecordGrid.Columns>
  </RecordGrid>
</ContentPage>)");
    };
    auto page = load("-1,0");
    auto loaded = std::dynamic_pointer_cast<RecordGrid>(page->Content());
    ASSERT_NE(loaded, nullptr);
    loaded->SetRecordSource(tk::Value(Collection({ MakePerson("Cid", 30), MakePerson("Ann", 25),
        MakePerson("Bob", 30), MakePerson("Dan", 25) })));
    // Keys set in markup before any records exist still apply once records arrive: age descending,
    // then name: Bob Cid Ann Dan.
    EXPECT_EQ(Names(*loaded), (Names_ { "Bob", "Cid", "Ann", "Dan" }));
    try {
        load("-1;0");
        ADD_FAILURE() << "no error";
    } catch (const tk::MarkupError& error) {
        EXPECT_EQ(error.Line(), 3) << error.what();
        EXPECT_NE(std::string(error.what()).find("-1;0"), std::string::npos) << error.what();
    }
}

TEST_F(RecordGridSorting, LiveChangesWhileSortedByTwoKeysLandWhereAFullSortPutsThem)
{
    using People = tk::ObservableList<Person>;
    auto people = std::make_shared<People>(std::vector { Person { "Cid", 30, "Oslo", {} },
        Person { "Ann", 25, "Bergen", {} }, Person { "Bob", 30, "Aarhus", {} } });
    grid->SetRecords(people);
    // Age ascending, then name descending.
    grid->SetSortKeys("1,-0");
    // Builds the expected names by stable-sorting the list's current records with the same two
    // keys, so each live change is checked against a full sort.
    auto expected = [&] {
        std::vector<const Person*> sorted;
        for (const Person& person : people->Records()) {
            sorted.push_back(&person);
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const Person* a, const Person* b) {
            return a->Age != b->Age ? a->Age < b->Age : *a->Name > *b->Name;
        });
        Names_ names;
        for (const Person* person : sorted) {
            names.push_back(*person->Name);
        }
        return names;
    };
    const std::vector<std::pair<const char*, std::function<void(People&)>>> changes = {
        { "add between",
            [](People& p) {
                p.Add(Person { "Bo", 30, {}, {} });
            } },
        { "insert a tie on both keys",
            [](People& p) {
                // This Bo ties the existing Bo on both keys; the expected order comes from the
                // stable sort.
                p.Insert(0, Person { "Bo", 30, {}, {} });
            } },
        { "insert first",
            [](People& p) {
                p.Insert(2, Person { "Zed", 25, {}, {} });
            } },
        { "remove", [](People& p) { p.RemoveAt(1); } },
        { "replace",
            [](People& p) {
                p.Replace(0, Person { "Amy", 30, {}, {} });
            } },
    };
    for (const auto& [name, change] : changes) {
        change(*people);
        // Each change is applied in turn, so later changes work on the list the earlier ones left.
        EXPECT_EQ(Names(*grid), expected()) << name;
    }
    grid->ReloadRecords();
    // A full re-sort must give the same order that the live placements built up.
    EXPECT_EQ(Names(*grid), expected()) << "after a full sort";
}

TEST_F(RecordGridSorting, CultureTextOrderFromTheGridOrAColumnAlsoPlacesLiveChanges)
{
    using People = tk::ObservableList<Person>;
    auto person = [](const char* name) { return Person { name, 0, {}, {} }; };
    auto people = std::make_shared<People>(std::vector { person("zoe"),
        person("\xC3\x89"
               "clair"),
        person("eclair"), person("apple") });
    grid->SetRecords(people);
    // The default text order compares bytes, so the name with a multi-byte first character sorts
    // after every plain lowercase name.
    grid->SortBy(0, SortOrder::Ascending);
    EXPECT_EQ(Names(*grid),
        (Names_ { "apple", "eclair", "zoe",
            "\xC3\x89"
            "clair" }));
    // Switching the grid to culture order re-sorts at once and places that name among the e-words.
    grid->SetTextOrder(grid::TextOrder::Culture);
    EXPECT_EQ(Names(*grid),
        (Names_ { "apple", "eclair",
            "\xC3\x89"
            "clair",
            "zoe" }));
    people->Add(person("\xC3\xA9"
                       "b\xC3\xA8"
                       "ne"));
    // Names added while culture order is active are placed by it; "Zulu" goes after "zoe".
    people->Add(person("Zulu"));
    EXPECT_EQ(Names(*grid),
        (Names_ { "apple",
            "\xC3\xA9"
            "b\xC3\xA8"
            "ne",
            "eclair",
            "\xC3\x89"
            "clair",
            "zoe", "Zulu" }));
    // A column's own order wins over the grid's.
    grid->Columns()->At(0)->SetTextOrder(grid::TextOrder::Ordinal);
    grid->ReloadRecords();
    EXPECT_EQ(Names(*grid),
        (Names_ { "Zulu", "apple", "eclair", "zoe",
            "\xC3\x89"
            "clair",
            "\xC3\xA9"
            "b\xC3\xA8"
            "ne" }));
}
