// Selection (from code, by a tap, through a two-way binding), the keyboard's current row,
// pull-to-refresh and the separator option of a list view.
#include "ListTestSupport.h"

#include <boost/describe/class.hpp>

#include "toolkit/Binding.h"

namespace listtest {
namespace {

using tk::ListViewCachingStrategy;

struct Stop {
    std::string Name;
};
// BOOST_DESCRIBE_STRUCT registers Name as the described member of Stop; Leg is described the same
// way, so SelectedItemAs can be checked against two described types.
BOOST_DESCRIBE_STRUCT(Stop, (), (Name))
struct Leg {
    int Km = 0;
};
BOOST_DESCRIBE_STRUCT(Leg, (), (Km))

struct Selection {
    // One ItemSelected event as the handler saw it: the item and its index, −1 when cleared or not
    // in the list.
    tk::Value Item;
    std::int32_t Index;
};

class ListViewSelectionTest : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        // 100 items and a recycling list, so rows scrolled away give their cells to other rows.
        items_ = TextItems(100);
        list_ = MakeList(ListViewCachingStrategy::RecycleElement, CountingTemplate().Template,
            tk::Value(items_));
        // Both handlers push to events_, so tests can check whether the selection comes before the
        // tap.
        list_->ItemSelected.Add([this](tk::Object&, const tk::SelectedItemChangedEventArgs& e) {
            selections_.push_back({ e.SelectedItem, e.SelectedItemIndex() });
            events_.push_back("selected");
        });
        list_->ItemTapped.Add([this](tk::Object&, const tk::ItemTappedEventArgs& e) {
            events_.push_back("tapped " + e.Item.ToString() + " at " + std::to_string(e.ItemIndex));
        });
    }

    // Only realised rows are inspected; a selected item whose row is scrolled away does not
    // appear.
    std::vector<std::size_t> SelectedRows() const
    {
        std::vector<std::size_t> rows;
        for (const auto& row : list_->RealisedRows()) {
            if (row.IsSelected) {
                rows.push_back(row.Index);
            }
        }
        return rows;
    }

    std::shared_ptr<tk::List> items_;
    std::shared_ptr<tk::ListView> list_;
    std::vector<Selection> selections_;
    std::vector<std::string> events_;
};

TEST_F(ListViewSelectionTest, SelectingFromCodeRaisesItemSelectedAndMarksTheRow)
{
    list_->SetSelectedItem(items_->ItemAt(7));
    ASSERT_EQ(selections_.size(), 1u);
    EXPECT_EQ(selections_[0].Item, items_->ItemAt(7));
    EXPECT_EQ(selections_[0].Index, 7);
    EXPECT_EQ(SelectedRows(), std::vector<std::size_t> { 7 });

    list_->SetSelectedItem(items_->ItemAt(7)); // unchanged: no event
    EXPECT_EQ(selections_.size(), 1u);

    // A selected row scrolled out and back in shows the selection again.
    list_->ScrollTo(2000);
    // At 2000 the view starts on row 50, so rows 48..71 are realised and row 7 has no cell.
    EXPECT_TRUE(SelectedRows().empty());
    list_->ScrollTo(0);
    // Row 7 is marked again once it is realised.
    EXPECT_EQ(SelectedRows(), std::vector<std::size_t> { 7 });

    list_->SetSelectedItem({});
    ASSERT_EQ(selections_.size(), 2u);
    EXPECT_TRUE(selections_[1].Item.IsEmpty());
    // Clearing raises the event with an empty item and index −1.
    EXPECT_EQ(selections_[1].Index, -1);
    EXPECT_TRUE(SelectedRows().empty());

    list_->SetSelectedItem(tk::Value(std::string("not in the list")));
    // An item absent from the source reports index −1.
    EXPECT_EQ(selections_.back().Index, -1);
}

TEST_F(ListViewSelectionTest, ATapSelectsTheRowThenReportsTheTap)
{
    // A tap selects first, then raises ItemTapped, as the order in events_ shows.
    list_->SendTap(4);
    EXPECT_EQ(list_->SelectedItem(), items_->ItemAt(4));
    EXPECT_EQ(events_, (std::vector<std::string> { "selected", "tapped item 4 at 4" }));
    EXPECT_EQ(selections_.back().Index, 4);
    EXPECT_EQ(SelectedRows(), std::vector<std::size_t> { 4 });

    list_->SendTap(4); // already selected: only the tap
    EXPECT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_.back(), "tapped item 4 at 4");

    // Taps on a disabled cell or on a disabled list raise no event and leave the selection on row
    // 4.
    list_->RealisedCell(5)->SetIsEnabled(false);
    list_->SendTap(5);
    list_->SetIsEnabled(false);
    list_->SendTap(6);
    EXPECT_EQ(events_.size(), 3u);
    EXPECT_EQ(list_->SelectedItem(), items_->ItemAt(4));

    // Indices run 0..99, so 100 throws IndexOutOfRangeError.
    EXPECT_THROW(list_->SendTap(100), tk::IndexOutOfRangeError);
}

TEST_F(ListViewSelectionTest, Issue11_TheCurrentRowStaysOnTheRowsAndInView)
{
    int changes = 0;
    list_->CurrentRowChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++changes; });
    // No row is current until one is set.
    EXPECT_FALSE(list_->CurrentRow().has_value());

    // 100 rows of 40 in an 800-high viewport: a row below the view scrolls up to its bottom
    // edge, one above scrolls down to its top; beyond the last row is the last row.
    const struct {
        std::size_t Asked;
        std::size_t Current;
        double ScrollY;
    } moves[] = { { 3, 3, 0 }, { 30, 30, 31 * 40 - 800 }, { 25, 25, 31 * 40 - 800 },
        { 10, 10, 400 }, { 1000, 99, 100 * 40 - 800 }, { 0, 0, 0 } };
    // Trace: row 30 lies below rows 0..19, so the view scrolls until its bottom, 31 × 40 = 1240,
    // meets the bottom of the viewport: 1240 − 800 = 440. Row 25 is then in view (rows 11..30) and
    // nothing scrolls; row 10, whose top 400 is above 440, scrolls to 400; 1000 clamps to row 99
    // and scroll 4000 − 800 = 3200.
    for (const auto& move : moves) {
        list_->SetCurrentRow(move.Asked);
        ASSERT_TRUE(list_->CurrentRow().has_value()) << move.Asked;
        EXPECT_EQ(*list_->CurrentRow(), move.Current) << move.Asked;
        EXPECT_DOUBLE_EQ(list_->ScrollY(), move.ScrollY) << move.Asked;
        EXPECT_NE(list_->RealisedCell(move.Current), nullptr) << "the current row has a cell";
    }
    // Six moves, each to a different row, raise six events.
    EXPECT_EQ(changes, 6);
    list_->SetCurrentRow(0);
    EXPECT_EQ(changes, 6) << "no change, no event";

    // A tap makes its row current; no selection happens by moving alone.
    list_->SetCurrentRow(7);
    // Setting the current row selects nothing.
    EXPECT_TRUE(list_->SelectedItem().IsEmpty());
    list_->SendTap(8);
    // The tap moves the current row to 8.
    EXPECT_EQ(list_->CurrentRow(), std::optional<std::size_t>(8));

    // Fewer rows pull it onto the last one; none leave no current row.
    list_->SetItemsSource(tk::Value(TextItems(5)));
    // Five items pull row 8 onto the last row, 4.
    EXPECT_EQ(list_->CurrentRow(), std::optional<std::size_t>(4));
    list_->SetItemsSource(tk::Value(TextItems(0)));
    EXPECT_FALSE(list_->CurrentRow().has_value());
    list_->SetCurrentRow(2);
    // With no rows, any request leaves no current row.
    EXPECT_FALSE(list_->CurrentRow().has_value());
}

TEST_F(ListViewSelectionTest, AHandlerThatClearsTheSelectionIsReportedWithoutTheTappedRow)
{
    // What a grid with selection turned off does: put the list's selection straight back.
    list_->ItemSelected.Add([this](tk::Object&, const tk::SelectedItemChangedEventArgs& e) {
        // Only a non-empty selection is cleared, so the clearing event this raises is left alone
        // and nothing repeats.
        if (e.SelectedItem.HasValue()) {
            list_->SetSelectedItem({});
        }
    });
    list_->SendTap(9);
    EXPECT_TRUE(list_->SelectedItem().IsEmpty());
    // Two events: the tap's selection of row 9, then the clear made inside its handler.
    ASSERT_EQ(selections_.size(), 2u);
    EXPECT_EQ(selections_[0].Index, 9);
    EXPECT_TRUE(selections_[1].Item.IsEmpty());
    EXPECT_EQ(selections_[1].Index, -1);
    // No row stays marked.
    EXPECT_TRUE(SelectedRows().empty());
}

/// A bindable object with one property, standing in for a page's view model.
class Holder : public tk::BindableObject {
    TK_OBJECT(Holder, tk::BindableObject)
public:
    // Any-typed, so it can hold whatever item the list selects.
    static const tk::BindableProperty& CurrentProperty;
};
const tk::BindableProperty& Holder::CurrentProperty = tk::BindableProperty::Create({
    .Name = "Current",
    .ReturnType = &tk::TypeInfo::Any(),
    .DeclaringType = &Holder::StaticType(),
});

TEST_F(ListViewSelectionTest, TheSelectedItemIsBoundBothWaysByDefault)
{
    auto holder = std::make_shared<Holder>();
    // No mode is given, so the default mode of SelectedItemProperty applies.
    auto binding = std::make_shared<tk::Binding>("Current");
    binding->SetSource(*holder);
    list_->SetBinding(tk::ListView::SelectedItemProperty, binding);

    list_->SendTap(2);
    // A tap flows from the list to the holder.
    EXPECT_EQ(holder->GetValue(Holder::CurrentProperty), items_->ItemAt(2));
    holder->SetValue(Holder::CurrentProperty, items_->ItemAt(3));
    // A holder change flows back to the list and marks the row too.
    EXPECT_EQ(list_->SelectedItem(), items_->ItemAt(3));
    EXPECT_EQ(SelectedRows(), std::vector<std::size_t> { 3 });
}

TEST_F(ListViewTest, PullToRefreshRunsOnlyWhenAllowed)
{
    struct Case {
        const char* Name;
        bool Enabled;
        bool HasCommand;
        bool CanExecute;
        bool Starts;
    };
    const Case cases[] = {
        { "disabled", false, true, true, false },
        { "enabled without a command", true, false, true, true },
        { "enabled with a command", true, true, true, true },
        { "enabled, command cannot execute", true, true, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto list = std::make_shared<tk::ListView>();
        std::vector<std::string> steps;
        // Records whether IsRefreshing was already true when Refreshing fired.
        list->Refreshing.Add([&](tk::Object&, const tk::EventArgs&) {
            steps.push_back(list->IsRefreshing() ? "event while refreshing" : "event");
        });
        list->SetIsPullToRefreshEnabled(c.Enabled);
        if (c.HasCommand) {
            // The command records that it ran and answers CanExecute from the case.
            list->SetRefreshCommand(
                std::make_shared<tk::Command>([&](const tk::Value&) { steps.push_back("command"); },
                    [&](const tk::Value&) { return c.CanExecute; }));
        }
        // Allowed only when enabled and either without a command or with one that can execute.
        EXPECT_EQ(list->RefreshAllowed(), c.Starts);

        // SendRefresh reports whether a refresh started.
        EXPECT_EQ(list->SendRefresh(), c.Starts);
        EXPECT_EQ(list->IsRefreshing(), c.Starts);
        std::vector<std::string> expected;
        // When it starts, Refreshing fires with IsRefreshing already true, then the command runs
        // if there is one.
        if (c.Starts) {
            expected.push_back("event while refreshing");
            if (c.HasCommand) {
                expected.push_back("command");
            }
        }
        EXPECT_EQ(steps, expected);

        // A second pull during the refresh does nothing; after EndRefresh a new one may start.
        EXPECT_FALSE(list->SendRefresh());
        EXPECT_EQ(steps, expected);
        // EndRefresh clears the flag in every case.
        list->EndRefresh();
        EXPECT_FALSE(list->IsRefreshing());
        // BeginRefresh follows the same rule: in the disabled and cannot-execute cases it starts
        // nothing.
        list->BeginRefresh();
        EXPECT_EQ(list->IsRefreshing(), c.Starts);
    }
}

TEST_F(ListViewTest, SeparatorOptionsAreStoredAndReadFromText)
{
    auto list = std::make_shared<tk::ListView>();
    // A new list starts at Default.
    EXPECT_EQ(list->SeparatorVisibility(), tk::SeparatorVisibility::Default);
    list->SetSeparatorVisibility(tk::SeparatorVisibility::None);
    list->SetSeparatorColor(tk::Color::Gray);
    EXPECT_EQ(list->SeparatorVisibility(), tk::SeparatorVisibility::None);
    EXPECT_EQ(list->SeparatorColor(), tk::Color::Gray);

    const auto& type = tk::TypeOf<tk::SeparatorVisibility>();
    EXPECT_EQ(type.FromText("None").As<tk::SeparatorVisibility>(), tk::SeparatorVisibility::None);
    // Text is read by member name or by number; "1" gives None.
    EXPECT_EQ(type.FromText("1").As<tk::SeparatorVisibility>(), tk::SeparatorVisibility::None);
}

TEST(SelectedItemChangedEventArgs, SelectedItemAsGivesTheRecordOrNullForAnotherType)
{
    auto stop = std::make_shared<Stop>(Stop { "Quay" });
    auto list = std::make_shared<tk::ListView>();
    const tk::SelectedItemChangedEventArgs ofStop(tk::Value(stop), 0);
    const tk::SelectedItemChangedEventArgs ofList(tk::Value(list), 1);
    const tk::SelectedItemChangedEventArgs ofText(tk::Value(std::string("Quay")), 2);
    const tk::SelectedItemChangedEventArgs cleared(tk::Value(), -1);

    // A described record comes back as the same shared pointer.
    EXPECT_EQ(ofStop.SelectedItemAs<Stop>(), stop);
    // A different described type gives null.
    EXPECT_EQ(ofStop.SelectedItemAs<Leg>(), nullptr) << "another described type";
    // Asking for an object type when the item is a record gives null.
    EXPECT_EQ(ofStop.SelectedItemAs<tk::ListView>(), nullptr) << "an object type";
    EXPECT_EQ(ofList.SelectedItemAs<tk::ListView>(), list);
    // Object items convert to any base of their type.
    EXPECT_EQ(ofList.SelectedItemAs<tk::VisualElement>(), list) << "a base of the object's type";
    EXPECT_EQ(ofList.SelectedItemAs<tk::Cell>(), nullptr);
    EXPECT_EQ(ofList.SelectedItemAs<Stop>(), nullptr);
    EXPECT_EQ(ofText.SelectedItemAs<Stop>(), nullptr) << "text is no record";
    // An empty item gives null.
    EXPECT_EQ(cleared.SelectedItemAs<Stop>(), nullptr);
}

} // namespace
} // namespace listtest
