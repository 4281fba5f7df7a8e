// A grid wider than its window: column placement (minimums, frozen columns, sideways offset),
// resizing and moving columns, the keyboard across cells and on a focused header, copying, and
// what bad settings get.
#include <cmath>
#include <limits>

#include "GridTestSupport.h"

#include "grid/ColumnPlacement.h"
#include "grid/GridTypes.h"
#include "toolkit/Binding.h"
#include "toolkit/PointerGestureRecognizer.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/markup/MarkupError.h"
#include "toolkit/markup/MarkupLoader.h"

using namespace gridtest;
using grid::ColumnPlacement;
using grid::RecordGrid;

namespace {

// [SECTION] Placement

struct PlacementCase {
    // The case's name, also used as the generated test's name.
    const char* Name;
    // Each entry gives a length, a minimum and a third value; in the cases, an Auto column with 70
    // as its third value is placed 70 wide.
    std::vector<ColumnPlacement::Column> Columns;
    // The window width the columns are placed into.
    double Width;
    // How many leading columns stay put while the rest scroll sideways.
    std::size_t Frozen;
    // The requested sideways offset; the cases show it clamped to the range [0, MaximumOffset],
    // and NaN is treated as 0.
    double Offset;
    // The expected placed width of each column.
    std::vector<double> Widths;
    // The expected left edge of each column on screen, after the offset is applied to the columns
    // that scroll.
    std::vector<double> ShownStarts;
    // The expected furthest the columns can scroll: the total width, plus the frozen edge when
    // there is one, minus the window width, or 0 when everything fits.
    double MaximumOffset;
};

tk::GridLength Star(double share = 1)
{
    return tk::GridLength::Star(share);
}

tk::GridLength Units(double width)
{
    return tk::GridLength(width);
}

class Placement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(Placement, PlacesTheColumns)
{
    const auto& c = GetParam();
    // The third argument stays 0 in every case here.
    ColumnPlacement placement(c.Columns, c.Width, 0, c.Frozen, c.Offset);
    ASSERT_EQ(placement.Count(), c.Widths.size());
    for (std::size_t i = 0; i < c.Widths.size(); ++i) {
        EXPECT_DOUBLE_EQ(placement.Width(i), c.Widths[i]) << "column " << i;
        EXPECT_DOUBLE_EQ(placement.ShownStart(i), c.ShownStarts[i]) << "column " << i;
    }
    EXPECT_DOUBLE_EQ(placement.MaximumOffset(), c.MaximumOffset);
}

// Used to check that NaN widths, minimums and offsets are handled as the cases expect.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Width of the line between the frozen and the scrolling columns; a scrolling column starts this
// far past the frozen ones.
constexpr double edge = ColumnPlacement::EdgeWidth;

// Worked numbers: with 1 and 3 star shares, 200 splits into 50 and 150, so nothing scrolls and the
// offset of 50 falls back to 0. With two 150-wide minimums, the total of 300 in 200 gives a
// maximum of 100, so an offset of 40 puts the columns at -40 and 110. With one frozen column of
// 100, the others start at 100 + edge - 50, and the maximum is 300 + edge - 200.
INSTANTIATE_TEST_SUITE_P(Cases, Placement,
    ::testing::Values(PlacementCase { "StarsShareWhatFits", { { Star(), 0, 0 }, { Star(3), 0, 0 } },
                          200, 0, 50, { 50, 150 }, { 0, 50 }, 0 },
        PlacementCase { "AStarKeepsItsMinimum", { { Star(), 150, 0 }, { Star(), 0, 0 } }, 200, 0, 0,
            { 150, 50 }, { 0, 150 }, 0 },
        PlacementCase { "MinimumsBeyondTheWidthScroll", { { Star(), 150, 0 }, { Star(), 150, 0 } },
            200, 0, 40, { 150, 150 }, { -40, 110 }, 100 },
        PlacementCase { "AbsoluteAndAutoAsGivenUnderTheirMinimum",
            { { Units(30), 60, 0 }, { tk::GridLength::Auto(), 0, 70 }, { Star(), 0, 0 } }, 100, 0,
            0, { 60, 70, 0 }, { 0, 60, 130 }, 30 },
        PlacementCase { "FrozenColumnsStayAndLeaveAnEdge",
            { { Units(100), 0, 0 }, { Units(100), 0, 0 }, { Units(100), 0, 0 } }, 200, 1, 50,
            { 100, 100, 100 }, { 0, 100 + edge - 50, 200 + edge - 50 }, 100 + edge },
        PlacementCase { "AnOffsetPastTheEndStopsThere",
            { { Units(150), 0, 0 }, { Units(150), 0, 0 } }, 200, 0, 1e9, { 150, 150 }, { -100, 50 },
            100 },
        PlacementCase { "NoOffsetWhenNotANumber", { { Units(150), 0, 0 }, { Units(150), 0, 0 } },
            200, 0, nan, { 150, 150 }, { 0, 150 }, 100 },
        PlacementCase { "AllFrozenScrollNothingAside",
            { { Units(150), 0, 0 }, { Units(150), 0, 0 } }, 200, 2, 80, { 150, 150 }, { 0, 150 },
            100 }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PlacementOffsets, AColumnIsShownRightOfTheFrozenOnes)
{
    // Four 100-wide columns with one frozen give a total of 400 + edge.
    std::vector<ColumnPlacement::Column> columns(4, { Units(100), 0, 0 });
    // The room right of the frozen column is 250 - 100 - edge.
    ColumnPlacement start(columns, 250, 0, 1, 0);
    // The last column's right edge meets the window's.
    EXPECT_DOUBLE_EQ(start.OffsetShowing(3), 400 + edge - 250);
    ColumnPlacement scrolled(columns, 250, 0, 1, 150);
    // A column hidden under the frozen one comes out right of it.
    EXPECT_DOUBLE_EQ(scrolled.OffsetShowing(1), 0);
    // Column 2 starts at 200 + edge, so an offset of 100 places it at 100 + edge, right of the
    // frozen column.
    EXPECT_DOUBLE_EQ(scrolled.OffsetShowing(2), 100);
    // A frozen column never scrolls, so asking to show it leaves the offset at 150.
    EXPECT_DOUBLE_EQ(scrolled.OffsetShowing(0), 150);
    // Wider than the room right of the frozen column: its start shows.
    ColumnPlacement narrow(columns, 150, 0, 1, 0);
    // Column 3 starts at 300 + edge; an offset of 200 puts that start at 100 + edge, while its
    // right end stays out of view.
    EXPECT_DOUBLE_EQ(narrow.OffsetShowing(3), 200);
}

// [SECTION] The grid

class WideGrid : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // With no lines, every column's left edge is an exact sum of the widths before it, as the
        // expected numbers assume.
        grid->SetLineThickness(tk::Thickness(0));
        grid->SetColumns(PersonColumns());
        // Three columns of 150 give 450, which is wider than the 300 and 320 windows used below
        // but fits in 600.
        for (std::size_t i = 0; i < 3; ++i) {
            grid->Columns()->At(i)->SetWidth(Units(150));
        }
        grid->RebuildHeader();
        // The tab in the third name checks that copying keeps the tab-separated fields intact.
        grid->SetRecordSource(tk::Value(Collection({ MakePerson("Ann", 31, "Oslo"),
            MakePerson("Bob", 42, "Rome"), MakePerson("Cy\tD", 7, "Lima") })));
    }

    /// Left edges of the header cells and of row 0's cells, in the grid's coordinates.
    std::vector<std::pair<double, double>> Lefts()
    {
        // Pairs assume that the header and row 0 hold their cells in the same order and number.
        std::vector<std::pair<double, double>> lefts;
        const auto& header = grid->HeaderLayout()->Children().Views();
        const auto& row = Row(*grid, 0).RowLayout()->Children().Views();
        for (std::size_t i = 0; i < header.size(); ++i) {
            lefts.emplace_back(header[i]->Bounds().X, row[i]->Bounds().X);
        }
        return lefts;
    }

    double WidthOf(std::size_t column)
    {
        return grid->HeaderLayout()->Children().Views()[column]->Bounds().Width;
    }

    bool Key(const char* name, bool control = false, bool shift = false, bool alt = false)
    {
        return grid->RecordList()->SendKey({ name, control, shift, alt });
    }

    /// The pointer over the header at `x` (in the header's coordinates), as the platform
    /// reports it; returns what the grid answered.
    tk::PointerEventArgs Pointer(
        tk::PointerAction action, double x, bool pressed = false, int clicks = 1)
    {
        // The recognizers set Handled and Cursor on these arguments, and the tests read them from
        // the returned copy.
        tk::PointerEventArgs pointer;
        pointer.Action = action;
        // A y of 10 keeps the pointer inside the header row.
        pointer.Position = { x, 10 };
        pointer.Pressed = pressed;
        pointer.ClickCount = clicks;
        auto& header = *grid->HeaderLayout();
        // Only pointer recognizers get the event; other gesture recognizers on the header are
        // skipped.
        for (const auto& recognizer : header.GestureRecognizers()) {
            if (auto* pointers = dynamic_cast<tk::PointerGestureRecognizer*>(recognizer.get())) {
                pointers->SendPointer(header, pointer);
            }
        }
        return pointer;
    }
    void Drag(double from, double to)
    {
        // The press has to be taken, either on a divider or on a reorderable title, or the moves
        // and the release would drag nothing.
        EXPECT_TRUE(Pointer(tk::PointerAction::Pressed, from, true).Handled);
        // The move is sent in two steps: first to the midpoint between the two positions, then to
        // the end position.
        Pointer(tk::PointerAction::Moved, (from + to) / 2, true);
        Pointer(tk::PointerAction::Moved, to, true);
        Pointer(tk::PointerAction::Released, to);
    }

    std::shared_ptr<RecordGrid> grid = std::make_shared<RecordGrid>();
};

TEST_F(WideGrid, ColumnsThatFitKeepTheGridLayout)
{
    // This grid keeps the default widths, so its columns fit in 300.
    auto fitting = std::make_shared<RecordGrid>();
    fitting->SetColumns(PersonColumns());
    LayOut(*fitting, 300, 200);
    // A grid that fits gets no placement, so the plain grid layout stays in effect.
    EXPECT_EQ(fitting->PlacementFor(300, 1), nullptr);
    // The last header cell ends at the window's right edge, less the line thickness.
    EXPECT_DOUBLE_EQ(fitting->HeaderLayout()->Children().Views()[2]->Bounds().Right(),
        300 - fitting->LineThickness().Right);
}

TEST_F(WideGrid, HeaderAndRowsScrollTogetherPastTheFrozenColumn)
{
    grid->SetFrozenColumnCount(1);
    LayOut(*grid, 300, 200);
    auto before = Lefts();
    EXPECT_EQ(before[0], std::pair(0.0, 0.0));
    // Column 1 starts past the frozen column and the edge line.
    EXPECT_EQ(before[1], std::pair(150 + edge, 150 + edge));
    // Column 2 would start at 300 + edge, past the 300 window.
    EXPECT_DOUBLE_EQ(WidthOf(2), 0) << "a column out of view is not painted";

    grid->RecordList()->SendSidewaysScroll(100);
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 100);
    auto after = Lefts();
    EXPECT_EQ(after[0], before[0]) << "the frozen column stays";
    // Column 2's content start of 300 + edge minus the offset of 100 gives 200 + edge.
    EXPECT_EQ(after[2], std::pair(200 + edge, 200 + edge));
    // The column partly under the frozen one shows its right part only, its text where it was.
    EXPECT_EQ(after[1], std::pair(150 + edge, 150 + edge));
    // Column 1 now runs from 50 + edge to 200 + edge, so its left part is hidden under the frozen
    // column; only the 50 units right of 150 + edge are left.
    EXPECT_DOUBLE_EQ(WidthOf(1), 50);
    auto& cell = dynamic_cast<tk::ContentView&>(*Row(*grid, 0).RowLayout()->Children().Views()[1]);
    // The content is shifted back by the offset, so the text stays where it was before the scroll.
    EXPECT_DOUBLE_EQ(cell.Content()->Bounds().X, -100);
    const auto& title = *grid->Columns()->At(1)->HeaderLabel();
    EXPECT_LT(title.Bounds().X, 0) << "the title moves with its column";
    // A line marks the frozen edge over header and rows.
    LayOut(*grid, 300, 200);
    const tk::View* line = nullptr;
    // The line is taken as the last BoxView among the grid's children.
    for (const auto& child : grid->Children().Views()) {
        line = dynamic_cast<const tk::BoxView*>(child.get()) ? child.get() : line;
    }
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(line->Bounds(), (tk::Rect { 150, 0, edge, 200 }));

    // Past the end it stops; the scroll reports nothing more to do.
    EXPECT_TRUE(grid->RecordList()->SendSidewaysScroll(1000));
    // The furthest offset is 450 + edge - 300; the large scroll is clamped there and still reports
    // that it moved.
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 150 + edge);
    // Already at the end, so nothing moves and the scroll is not taken.
    EXPECT_FALSE(grid->RecordList()->SendSidewaysScroll(10));
}

TEST_F(WideGrid, BadSettingsAreRefusedAndChangeNothing)
{
    // A valid frozen count is set first, so the checks below can show that each refused setting
    // leaves it unchanged.
    grid->SetFrozenColumnCount(1);
    auto column = grid->Columns()->At(0);
    struct Bad {
        const char* Name;
        std::function<void()> Set;
    };
    for (const auto& bad : std::vector<Bad> {
             { "frozen beyond the columns", [&] { grid->SetFrozenColumnCount(4); } },
             { "negative frozen count", [&] { grid->SetFrozenColumnCount(-1); } },
             { "negative width", [&] { column->SetWidth(Units(-5)); } },
             { "width not a number", [&] { column->SetWidth(Units(nan)); } },
             { "negative minimum", [&] { column->SetMinimumWidth(-1); } },
             { "minimum not a number", [&] { column->SetMinimumWidth(nan); } },
             { "offset not a number", [&] { grid->SetHorizontalOffset(nan); } },
             { "resize to not a number", [&] { grid->ResizeColumn(0, nan); } },
             { "resize to a negative width", [&] { grid->ResizeColumn(0, -1); } },
             { "resize no column", [&] { grid->ResizeColumn(3, 10); } },
         }) {
        EXPECT_THROW(bad.Set(), tk::ArgumentError) << bad.Name;
    }
    EXPECT_EQ(grid->FrozenColumnCount(), 1);
    EXPECT_EQ(column->Width(), Units(150));
    EXPECT_EQ(column->MinimumWidth(), 0);
    EXPECT_EQ(grid->HorizontalOffset(), 0);
    // Moving a column needs SetColumnsReorderable(true), which is not set here.
    EXPECT_THROW(grid->MoveColumn(0, 1), tk::InvalidOperationError);
}

TEST_F(WideGrid, ResizingStopsAtTheMinimumAndReachesHeaderAndRows)
{
    auto column = grid->Columns()->At(1);
    column->SetMinimumWidth(40);
    int raised = 0;
    column->WidthChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++raised; });
    LayOut(*grid, 600, 200);
    // A width of 10 is below the minimum of 40, so the resize stops at 40. WidthChanged is raised
    // once for this change.
    grid->ResizeColumn(1, 10);
    EXPECT_EQ(column->Width(), Units(40));
    EXPECT_EQ(raised, 1);
    LayOut(*grid, 600, 200);
    // Column 2 now starts at 150 + 40.
    EXPECT_EQ(Lefts()[2], std::pair(190.0, 190.0));
    // A minimum raised above the width widens the column.
    column->SetMinimumWidth(90);
    EXPECT_EQ(column->Width(), Units(90));
    // From the keyboard: Ctrl+Right on the current column widens it by a step.
    grid->SetCurrentColumn(1);
    // The keyboard step is 16, so a width of 90 becomes 106.
    EXPECT_TRUE(Key("Right", true));
    EXPECT_EQ(column->Width(), Units(106));
}

TEST_F(WideGrid, ADividerDragsToResizeAndADoubleClickFitsTheShownTexts)
{
    auto name = grid->Columns()->At(0);
    name->SetMinimumWidth(20);
    int raised = 0;
    name->WidthChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++raised; });
    LayOut(*grid, 600, 200);
    // Over a divider the pointer shows it can resize; over a title it does not, and a press
    // there is left to the title's tap.
    EXPECT_EQ(Pointer(tk::PointerAction::Moved, 152).Cursor, tk::PointerCursor::ResizeHorizontal);
    EXPECT_EQ(Pointer(tk::PointerAction::Moved, 75).Cursor, tk::PointerCursor::Default);
    // Columns are not reorderable by default, so the press on the title is not taken here.
    EXPECT_FALSE(Pointer(tk::PointerAction::Pressed, 75, true).Handled);
    Pointer(tk::PointerAction::Released, 75);

    // A divider drag of 40 units turns 150 into 190. WidthChanged may be raised more than once
    // along the way.
    Drag(150, 190);
    EXPECT_EQ(name->Width(), Units(190));
    EXPECT_GE(raised, 1);
    EXPECT_FALSE(grid->SortState()) << "a divider is no title: nothing was sorted";
    LayOut(*grid, 600, 200);
    EXPECT_EQ(Lefts()[1], std::pair(190.0, 190.0));
    // Dragging to x -50 would ask for a negative width; the minimum of 20 holds instead.
    Drag(190, -50);
    EXPECT_EQ(name->Width(), Units(20)) << "not under the minimum";

    // A double click fits the widest text on screen; under a short title, the longest name
    // decides.
    name->SetHeaderText("N");
    LayOut(*grid, 600, 200);
    // The column is 20 wide now, so x 20 is on its right divider; two clicks there fit the column
    // to its contents.
    EXPECT_TRUE(Pointer(tk::PointerAction::Pressed, 20, true, 2).Handled);
    Pointer(tk::PointerAction::Released, 20);
    LayOut(*grid, 600, 200);
    double widest = 0;
    for (std::size_t row = 0; row < 3; ++row) {
        auto& cell
            = dynamic_cast<tk::ContentView&>(*Row(*grid, row).RowLayout()->Children().Views()[0]);
        // The unbounded measure gives each text's natural width, and the fitted width is its
        // ceiling.
        double needed = cell.Content()->Measure(tk::Unbounded, tk::Unbounded).Width;
        EXPECT_LE(needed, cell.Bounds().Width) << "row " << row;
        widest = std::max(widest, needed);
    }
    EXPECT_DOUBLE_EQ(name->Width().Value(), std::ceil(widest));
    // A title longer than every cell: the title decides, beside its order arrow.
    name->SetHeaderText("Name of the person");
    // AutoSizeColumn does the same as the double click; here the long title, together with its
    // sort arrow, sets the width.
    grid->AutoSizeColumn(0);
    LayOut(*grid, 600, 200);
    auto& title = *name->HeaderLabel();
    EXPECT_LE(title.Bounds().Right(), name->SortIndicator()->Bounds().X);
    EXPECT_GE(title.Bounds().Width, title.Measure(tk::Unbounded, tk::Unbounded).Width);
    // Index 3 is past the last column.
    EXPECT_THROW(grid->AutoSizeColumn(3), tk::ArgumentError);
}

TEST_F(WideGrid, ATitleDragsItsColumnToANewPlaceWhenReorderable)
{
    // The sort is set before the columns are moved, so the tests below can check that it follows
    // its column.
    grid->SortBy(0, grid::SortOrder::Descending);
    LayOut(*grid, 600, 200);
    auto name = grid->Columns()->At(0);
    // A press on a title is not taken until the columns are reorderable, which leaves it to the
    // tap that sorts.
    EXPECT_FALSE(Pointer(tk::PointerAction::Pressed, 75, true).Handled) << "not reorderable";

    grid->SetColumnsReorderable(true);
    // x 375 falls inside column 2, which spans 300 to 450, so Name is dropped there. The sort's
    // column index follows it.
    Drag(75, 375);
    EXPECT_EQ(grid->Columns()->At(2), name);
    EXPECT_EQ(*grid->SortState(), grid::SortSpec(2, grid::SortOrder::Descending));
    // Dropped past the last title, it goes last; a short wobble is still a tap, which sorts.
    LayOut(*grid, 600, 200);
    auto age = grid->Columns()->At(0);
    // x 590 is past the last title's end at 450, so Age goes last and the order becomes City,
    // Name, Age.
    Drag(75, 590);
    EXPECT_EQ(grid->Columns()->At(2), age);
    LayOut(*grid, 600, 200);
    // A move of only 5 units is not a drag, so the press counts as a tap on City and sorts by it
    // ascending.
    Drag(75, 80);
    EXPECT_EQ(grid->Columns()->At(0)->HeaderText(), "City");
    EXPECT_EQ(*grid->SortState(), grid::SortSpec(0, grid::SortOrder::Ascending));
}

TEST_F(WideGrid, TheListKnowsWhatScrollsSideways)
{
    LayOut(*grid, 300, 200);
    using Range = tk::ListView::SidewaysRange;
    // 450 is the three columns' total, 300 the window width and 0 the offset.
    EXPECT_EQ(grid->RecordList()->Sideways(), (Range { 450, 300, 0 }));
    grid->RecordList()->SendSidewaysScroll(100);
    LayOut(*grid, 300, 200);
    EXPECT_EQ(grid->RecordList()->Sideways(), (Range { 450, 300, 100 }));
    LayOut(*grid, 600, 200);
    // A default-built range means nothing scrolls sideways.
    EXPECT_EQ(grid->RecordList()->Sideways(), Range {}) << "everything fits";
}

TEST_F(WideGrid, AnArrowThatLeavesATitleNoRoomGoesAboveIt)
{
    // At 40 wide, the title fits on its own but not beside the sort arrow.
    grid->Columns()->At(0)->SetWidth(Units(40));
    grid->SortBy(0, grid::SortOrder::Ascending);
    LayOut(*grid, 600, 200);
    auto& title = *grid->Columns()->At(0)->HeaderLabel();
    const auto& arrow = *grid->Columns()->At(0)->SortIndicator();
    double needed = title.Measure(tk::Unbounded, tk::Unbounded).Width;
    ASSERT_LE(needed, 40) << "the column can hold its title";
    ASSERT_GT(needed + arrow.Bounds().Width, 40) << "but not beside the arrow";
    EXPECT_GE(title.Bounds().Width, needed);
    // The arrow sits above the title, not beside it, and stays inside the column's 0 to 40.
    EXPECT_LE(arrow.Bounds().Bottom(), title.Bounds().Y);
    EXPECT_GE(arrow.Bounds().X, 0);
    EXPECT_LE(arrow.Bounds().Right(), 40);
}

TEST_F(WideGrid, AMovedColumnKeepsItsSortAndItsCells)
{
    grid->SetColumnsReorderable(true);
    // Sorting by Age descending puts the rows in the order Bob (42), Ann (31), Cy (7).
    grid->SortBy(1, grid::SortOrder::Descending);
    LayOut(*grid, 600, 200);
    auto age = grid->Columns()->At(1);
    // MoveColumn is allowed because the columns were made reorderable above.
    grid->MoveColumn(1, 2);
    EXPECT_EQ(grid->Columns()->At(2), age);
    EXPECT_EQ(grid->SortState()->ColumnIndex(), 2);
    // The per-column sort orders are keyed by column index, so the entry moves along with Age.
    EXPECT_EQ(grid->SortOrders().at(2), grid::SortOrder::Descending);
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Bob", "Ann", "Cy\tD" }));
    LayOut(*grid, 600, 200);
    auto& cell = dynamic_cast<tk::ContentView&>(*Row(*grid, 0).RowLayout()->Children().Views()[2]);
    // Row 0 is Bob, and his age now shows in the cell at index 2.
    EXPECT_EQ(dynamic_cast<tk::Label&>(*cell.Content()).Text(), "42");
    // Ctrl+Shift+Left moves the current column back.
    grid->SetCurrentColumn(2);
    // The current column follows the column it moved.
    EXPECT_TRUE(Key("Left", true, true));
    EXPECT_EQ(grid->Columns()->At(1), age);
    EXPECT_EQ(grid->CurrentColumn(), 1);
}

TEST_F(WideGrid, KeysMoveAcrossCellsAndScrollThemIntoView)
{
    grid->SetFrozenColumnCount(1);
    // Column 1 ends at 300 + edge, which still fits in 320 as long as the edge is under 20.
    LayOut(*grid, 320, 200);
    EXPECT_TRUE(Key("Right"));
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 0) << "column 1 shows already";
    EXPECT_TRUE(Key("Right"));
    EXPECT_EQ(grid->CurrentColumn(), 2);
    EXPECT_EQ(grid->RecordList()->CurrentColumn(), 2U);
    // Column 2 ends at 450 + edge; this offset brings that end to the window's right edge.
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 3 * 150 + edge - 320);
    EXPECT_TRUE(Key("Right"));
    EXPECT_EQ(grid->CurrentColumn(), 2) << "stays at the last column";
    EXPECT_TRUE(Key("Home"));
    EXPECT_EQ(grid->CurrentColumn(), 0);
    EXPECT_TRUE(Key("End"));
    EXPECT_EQ(grid->CurrentColumn(), 2);
    // With Control held, End and Home move through rows instead of columns; there are 3 rows, so
    // the last is row 2.
    EXPECT_TRUE(Key("End", true));
    EXPECT_EQ(grid->RecordList()->CurrentRow(), 2U);
    EXPECT_TRUE(Key("Home", true));
    EXPECT_EQ(grid->RecordList()->CurrentRow(), 0U);
    // In a table that fits, Home and End stay the list's (rows).
    LayOut(*grid, 900, 200);
    // When nothing scrolls sideways the grid does not take Home, so the key reports unhandled.
    EXPECT_FALSE(Key("Home"));
}

// [SECTION] Keys on a focused header

struct HeaderKeyCase {
    const char* Name;
    // Index of the column whose header cell gets the focus.
    std::size_t Column;
    const char* Key;
    bool Control;
    bool Shift;
    bool Alt;
    // Whether the columns may be moved.
    bool Reorderable;
    // The focused column's minimum width, set before the key is pressed.
    double Minimum;
    // What the key press is expected to report back.
    bool Handled;
    /// The titles after the key, and the focused column's width.
    std::vector<std::string> Titles;
    double Width;
};

class HeaderKeys : public WideGrid, public ::testing::WithParamInterface<HeaderKeyCase> {
protected:
    // Looks up a header cell by its Grid column, not by its position among the children; returns
    // nullptr if no cell matches.
    std::shared_ptr<tk::View> HeaderCell(std::size_t column) const
    {
        for (const auto& cell : grid->HeaderLayout()->Children().Views()) {
            if (tk::Grid::GetColumn(*cell) == static_cast<std::int32_t>(column)) {
                return cell;
            }
        }
        return nullptr;
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < grid->Columns()->Count(); ++i) {
            titles.push_back(grid->Columns()->At(i)->HeaderText());
        }
        return titles;
    }
};

TEST_P(HeaderKeys, ResizeOrMoveTheFocusedColumn)
{
    const auto& c = GetParam();
    grid->SetColumnsReorderable(c.Reorderable);
    auto column = grid->Columns()->At(c.Column);
    // Age is kept so the checks can find the sort wherever the key moved it.
    auto age = grid->Columns()->At(1);
    grid->SortBy(1, grid::SortOrder::Descending);
    column->SetMinimumWidth(c.Minimum);
    // The width is bound two-way to another column's, as a view model's would be.
    auto source = std::make_shared<grid::GridColumn>();
    // The source has the same 150 width, so setting up the binding changes nothing, and
    // WidthChanged counts only the key's change.
    source->SetWidth(Units(150));
    auto binding = std::make_shared<tk::Binding>("Width", tk::BindingMode::TwoWay);
    binding->SetSource(*source);
    column->SetBinding(grid::GridColumn::WidthProperty, binding);
    int raised = 0;
    column->WidthChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++raised; });
    LayOut(*grid, 600, 200);
    // The key goes to whatever has the platform's focus, so the header cell must take it.
    ASSERT_TRUE(HeaderCell(c.Column)->Focus());

    EXPECT_EQ(platform_->PressKey({ c.Key, c.Control, c.Shift, c.Alt }), c.Handled);
    EXPECT_EQ(Titles(), c.Titles);
    EXPECT_EQ(column->Width(), Units(c.Width));
    EXPECT_EQ(source->Width(), Units(c.Width)) << "the two-way binding carries it back";
    // One change is raised when the width moved from 150, and none otherwise.
    EXPECT_EQ(raised, c.Width != 150 ? 1 : 0);
    auto at = static_cast<std::size_t>(grid->Columns()->IndexOf(*column));
    // The focus follows the column to its new index.
    EXPECT_EQ(platform_->FocusedElement(), HeaderCell(at).get()) << "the keyboard stays on it";
    EXPECT_EQ(*grid->SortState(),
        grid::SortSpec(grid->Columns()->IndexOf(*age), grid::SortOrder::Descending));
    EXPECT_EQ(grid->SortOrders().at(grid->Columns()->IndexOf(*age)), grid::SortOrder::Descending);
    LayOut(*grid, 600, 200);
    EXPECT_DOUBLE_EQ(HeaderCell(at)->Bounds().Width, c.Width) << "the header follows";
}

const std::vector<std::string> unmoved { "Name", "Age", "City" };

// Worked numbers: the step is 16, so 150 becomes 166 or 134. A minimum of 140 stops narrowing at
// 140, and a minimum of 150 leaves 150 unchanged even though the key is still taken. Moves need
// Control, Shift and reorderable columns. A move at either end is still taken but changes nothing,
// while a plain arrow, Alt or another key is not taken.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderKeys,
    ::testing::Values(HeaderKeyCase { "CtrlRightWidens", 1, "Right", true, false, false, false, 0,
                          true, unmoved, 166 },
        HeaderKeyCase {
            "CtrlLeftNarrows", 1, "Left", true, false, false, false, 0, true, unmoved, 134 },
        HeaderKeyCase { "ResizingIgnoresReorderable", 0, "Right", true, false, false, true, 0, true,
            unmoved, 166 },
        HeaderKeyCase { "NarrowingStopsAtTheMinimum", 1, "Left", true, false, false, false, 140,
            true, unmoved, 140 },
        HeaderKeyCase { "AtTheMinimumNothingNarrows", 2, "Left", true, false, false, true, 150,
            true, unmoved, 150 },
        HeaderKeyCase { "AtTheMinimumItWidens", 2, "Right", true, false, false, false, 150, true,
            unmoved, 166 },
        HeaderKeyCase { "CtrlShiftRightMoves", 1, "Right", true, true, false, true, 0, true,
            { "Name", "City", "Age" }, 150 },
        HeaderKeyCase { "CtrlShiftLeftMoves", 1, "Left", true, true, false, true, 0, true,
            { "Age", "Name", "City" }, 150 },
        HeaderKeyCase { "AtItsMinimumItStillMoves", 0, "Right", true, true, false, true, 150, true,
            { "Age", "Name", "City" }, 150 },
        HeaderKeyCase { "NotReorderableNothingMoves", 1, "Right", true, true, false, false, 0,
            false, unmoved, 150 },
        HeaderKeyCase {
            "TheFirstStaysFirst", 0, "Left", true, true, false, true, 0, true, unmoved, 150 },
        HeaderKeyCase {
            "TheLastStaysLast", 2, "Right", true, true, false, true, 0, true, unmoved, 150 },
        HeaderKeyCase { "APlainArrowIsLeftToTheHeader", 1, "Right", false, false, false, true, 0,
            false, unmoved, 150 },
        HeaderKeyCase {
            "AltIsNotTaken", 1, "Right", true, false, true, true, 0, false, unmoved, 150 },
        HeaderKeyCase {
            "OtherKeysAreNotTaken", 1, "Home", true, false, false, true, 0, false, unmoved, 150 }),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HeaderKeys, AMovedHeaderKeepsTheKeyboardAndTheCurrentCellItsColumn)
{
    grid->SetColumnsReorderable(true);
    // The current cell is on Age, which the header moves below push to index 0.
    grid->SetCurrentColumn(1);
    LayOut(*grid, 600, 200);
    auto name = grid->Columns()->At(0);
    auto age = grid->Columns()->At(1);
    ASSERT_TRUE(HeaderCell(0)->Focus());
    // The second press reaches the rebuilt header cell that has the focus now.
    EXPECT_TRUE(platform_->PressKey({ "Right", true, true }));
    EXPECT_TRUE(platform_->PressKey({ "Right", true, true }));
    EXPECT_EQ(grid->Columns()->At(2), name);
    EXPECT_EQ(platform_->FocusedElement(), HeaderCell(2).get());
    EXPECT_EQ(grid->Columns()->At(0), age);
    // When Name moved past Age, Age went to index 0, and the current column followed it there.
    EXPECT_EQ(grid->CurrentColumn(), 0) << "the current cell stays on Age";
    // The body's keys still act on the current column.
    EXPECT_TRUE(Key("Right", true));
    EXPECT_EQ(age->Width(), Units(166));
    EXPECT_EQ(name->Width(), Units(150));
}

TEST_F(WideGrid, CopyPutsTitlesAndTheShownTextsOnTheClipboard)
{
    // The format pads ages to three digits, so 7 is shown as 007; the copy uses the shown text.
    grid->Columns()->At(1)->SetTextFormat("{:03d}");
    LayOut(*grid, 600, 200);
    EXPECT_FALSE(Key("C", true)) << "nothing selected, nothing copied";
    grid->SetSelectedRecord(grid->InternalRecords()->ItemAt(2));
    EXPECT_TRUE(Key("C", true));
    // The titles line comes first, then the selected record, separated by tabs; the tab inside the
    // name comes out as a space.
    EXPECT_EQ(tk::Platform::Current().ClipboardText(), "Name\tAge\tCity\nCy D\t007\tLima\n");
    grid->RecordList()->SetCurrentRow(1);
    grid->SetCurrentColumn(1);
    // With Alt as well, only the current cell is copied, under its title; row 1 is Bob.
    EXPECT_TRUE(Key("C", true, false, true));
    EXPECT_EQ(tk::Platform::Current().ClipboardText(), "Age\n042\n");
}

TEST_F(WideGrid, MarkupSetsTheWideSettingsAndReportsBadOnesWithTheLine)
{
    // The grid types are registered before any markup is loaded.
    grid::RegisterGridTypes();
    auto load = [](const std::string& grid) {
        return tk::MarkupLoader::Load<tk::ContentPage>(
            R"(<?xml version="1.0" encoding="utf-8"?>
<ContentPage xmlns="urn:toolkit" xmlns:x="urn:markup">
)" + grid + R"(
</ContentPage>)");
    };
    auto page = load(R"(<RecordGrid FrozenColumnCount="1" ColumnsReorderable="True">
  <RecordGrid.Columns>
    <GridColumn HeaderText="A" Width="120" MinimumWidth="80"/>
    <GridColumn HeaderText="B"/>
  </RecordGrid.Columns>
</RecordGrid>)");
    auto& loaded = dynamic_cast<RecordGrid&>(*page->Content());
    EXPECT_EQ(loaded.FrozenColumnCount(), 1);
    EXPECT_TRUE(loaded.ColumnsReorderable());
    EXPECT_EQ(loaded.Columns()->At(0)->MinimumWidth(), 80);
    for (const auto* bad :
        { R"(<RecordGrid FrozenColumnCount="-1"/>)",
            R"(<RecordGrid><RecordGrid.Columns><GridColumn MinimumWidth="-3"/></RecordGrid.Columns></RecordGrid>)" }) {
        try {
            load(bad);
            ADD_FAILURE() << "loaded " << bad;
        } catch (const tk::MarkupError& error) {
            EXPECT_EQ(error.Line(), 3) << error.what();
        }
    }
}

} // namespace
