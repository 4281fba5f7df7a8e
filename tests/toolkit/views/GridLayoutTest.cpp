// The grid layout's arithmetic: track sizing, spacing, padding, spans, margins and layout
// options, measuring, re-layout on definition changes, and header cells lining up with row
// cells.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeTextPlatform.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"

namespace tk {
namespace {

using testing::ViewTest;

// The weight defaults to 1, so Star() is one share and Star(2) is two shares of the space the star
// tracks divide.
GridLength Star(double weight = 1)
{
    return GridLength::Star(weight);
}
const GridLength Auto = GridLength::Auto();

// Describes one child box. The defaults put it in cell (0, 0) with a 10 x 10 request, single
// spans, no margin and Fill both ways, so a case names only what differs.
struct ChildSpec {
    int Row = 0;
    int Column = 0;
    Size Request { 10, 10 };
    int RowSpan = 1;
    int ColumnSpan = 1;
    Thickness Margin {};
    LayoutOptions Horizontal = LayoutOptions::Fill;
    LayoutOptions Vertical = LayoutOptions::Fill;
};

// One row of the placement table. Children and Expected pair up by index. Empty Columns or Rows
// leave the grid to make star tracks for whatever cells the children name.
struct GridCase {
    std::string Name {};
    std::vector<GridLength> Columns {};
    std::vector<GridLength> Rows {};
    double ColumnSpacing = 0;
    double RowSpacing = 0;
    Thickness Padding {};
    std::vector<ChildSpec> Children {};
    /// The grid's bounds; an unbounded width or height measures the grid first and lays it
    /// out at its measured size, which must be `Measured`.
    Size Bounds {};
    std::vector<Rect> Expected {};
    // Checked only when a bound is unbounded; a bounded case leaves it at zero.
    Size Measured {};
};

// Adds the definitions in listed order. It always sets spacing and padding, so a zero in the case
// overrides whatever the grid starts with. It then adds the children in spec order and appends
// each box as it is added, so boxes[i] is the child checked against Expected[i].
std::shared_ptr<Grid> MakeGrid(const GridCase& c, std::vector<std::shared_ptr<BoxView>>& boxes)
{
    auto grid = std::make_shared<Grid>();
    for (GridLength width : c.Columns) {
        grid->ColumnDefinitions()->Add(std::make_shared<ColumnDefinition>(width));
    }
    for (GridLength height : c.Rows) {
        grid->RowDefinitions()->Add(std::make_shared<RowDefinition>(height));
    }
    grid->SetColumnSpacing(c.ColumnSpacing);
    grid->SetRowSpacing(c.RowSpacing);
    grid->SetPadding(c.Padding);
    for (const ChildSpec& spec : c.Children) {
        auto box = std::make_shared<BoxView>();
        box->SetWidthRequest(spec.Request.Width);
        box->SetHeightRequest(spec.Request.Height);
        box->SetMargin(spec.Margin);
        box->SetHorizontalOptions(spec.Horizontal);
        box->SetVerticalOptions(spec.Vertical);
        // Placement goes through Grid's static setters, which reject negative places and zero
        // spans, as RefusesNegativePlacesAndEmptySpans shows.
        Grid::SetRow(*box, spec.Row);
        Grid::SetColumn(*box, spec.Column);
        Grid::SetRowSpan(*box, spec.RowSpan);
        Grid::SetColumnSpan(*box, spec.ColumnSpan);
        grid->Children().Add(box);
        boxes.push_back(box);
    }
    return grid;
}

// Builds the failure text for a rect. std::to_string prints six decimals, so fractional results
// show to that precision.
std::string Describe(const Rect& r)
{
    return "{" + std::to_string(r.X) + ", " + std::to_string(r.Y) + ", " + std::to_string(r.Width)
        + ", " + std::to_string(r.Height) + "}";
}

class GridLayoutTest : public ViewTest { };

// In "star tracks share what is left by weight", 200 less the 40 column and two spacings of 5
// leaves 150 for three shares of 50. The Star() column is therefore 50 wide at x 45, and the
// Star(2) column is 100 wide at x 100.
TEST_F(GridLayoutTest, PlacesChildrenAsTheDefinitionsSay)
{
    // Padding reads left, top, right, bottom. In "spacing and padding", 122 less 5, 7 and one
    // spacing of 10 leaves 50 per column, and 70 less 6, 8 and 4 leaves 26 per row. The second
    // child therefore sits at x 5 + 50 + 10 = 65 and y 6 + 26 + 4 = 36.
    const LayoutOptions start = LayoutOptions::Start;
    const LayoutOptions center = LayoutOptions::Center;
    // In "layout options align within the cell", the third child's margin of 4 leaves a 92 x 92
    // region at (104, 4). End puts its width of 20 at 196 - 20 = 176, and Center puts its height
    // of 10 at 4 + 41 = 45. The fourth child keeps Fill across the 100 column, while EndAndExpand
    // drops it to y 90.
    const LayoutOptions end = LayoutOptions::End;
    // A span adds its tracks and the spacing between them: 40 + 2 + 50 = 92 wide from x 30 + 2 =
    // 32, and 20 + 3 + 20 = 43 high. Under a span of 50, two auto columns with a child of 10 in
    // column 0 split the 40 they lack evenly, giving 30 and 20, so the star column starts at 50.
    const std::vector<GridCase> cases = {
        { .Name = "absolute tracks are fixed",
            .Columns = { 50, 70 },
            .Rows = { 20, 30 },
            .Children = { { .Row = 0, .Column = 0 }, { .Row = 1, .Column = 1 } },
            .Bounds = { 200, 100 },
            .Expected = { { 0, 0, 50, 20 }, { 50, 20, 70, 30 } } },
        { .Name = "auto tracks take their largest child",
            .Columns = { Auto, Star() },
            .Rows = { Auto, Star() },
            .Children = { { .Row = 0, .Column = 0, .Request = { 45, 12 } },
                { .Row = 0, .Column = 0, .Request = { 30, 18 } }, { .Row = 0, .Column = 1 },
                { .Row = 1, .Column = 1 } },
            .Bounds = { 200, 100 },
            .Expected
            = { { 0, 0, 45, 18 }, { 0, 0, 45, 18 }, { 45, 0, 155, 18 }, { 45, 18, 155, 82 } } },
        { .Name = "star tracks share what is left by weight",
            .Columns = { 40, Star(), Star(2) },
            .ColumnSpacing = 5,
            .Children = { { .Column = 0 }, { .Column = 1 }, { .Column = 2 } },
            .Bounds = { 200, 100 },
            .Expected = { { 0, 0, 40, 100 }, { 45, 0, 50, 100 }, { 100, 0, 100, 100 } } },
        { .Name = "zero-weight star track gets nothing",
            .Columns = { Star(0), Star() },
            .Children = { { .Column = 0 }, { .Column = 1 } },
            .Bounds = { 80, 10 },
            .Expected = { { 0, 0, 0, 10 }, { 0, 0, 80, 10 } } },
        { .Name = "spacing and padding",
            .Columns = { Star(), Star() },
            .Rows = { Star(), Star() },
            .ColumnSpacing = 10,
            .RowSpacing = 4,
            .Padding = { 5, 6, 7, 8 },
            .Children = { { .Row = 0, .Column = 0 }, { .Row = 1, .Column = 1 } },
            .Bounds = { 122, 70 },
            .Expected = { { 5, 6, 50, 26 }, { 65, 36, 50, 26 } } },
        { .Name = "a span covers its tracks and the spacing between them",
            .Columns = { 30, 40, 50 },
            .Rows = { 20, 20 },
            .ColumnSpacing = 2,
            .RowSpacing = 3,
            .Children = { { .Row = 0, .Column = 1, .RowSpan = 2, .ColumnSpan = 2 } },
            .Bounds = { 200, 100 },
            .Expected = { { 32, 0, 92, 43 } } },
        { .Name = "a child spanning auto tracks widens them evenly",
            .Columns = { Auto, Auto, Star() },
            .Children = { { .Column = 0, .Request = { 50, 10 }, .ColumnSpan = 2 },
                { .Column = 0, .Request = { 10, 10 } }, { .Column = 2 } },
            .Bounds = { 100, 10 },
            .Expected = { { 0, 0, 50, 10 }, { 0, 0, 30, 10 }, { 50, 0, 50, 10 } } },
        { .Name = "margins shrink the child's region",
            .Children = { { .Margin = { 5, 6, 7, 8 } } },
            .Bounds = { 100, 100 },
            .Expected = { { 5, 6, 88, 86 } } },
        { .Name = "layout options align within the cell",
            .Columns = { 100, 100 },
            .Rows = { 100 },
            .Children
            = { { .Column = 0, .Request = { 20, 10 }, .Horizontal = start, .Vertical = start },
                { .Column = 0, .Request = { 20, 10 }, .Horizontal = center, .Vertical = end },
                { .Column = 1,
                    .Request = { 20, 10 },
                    .Margin = { 4 },
                    .Horizontal = end,
                    .Vertical = center },
                { .Column = 1, .Request = { 20, 10 }, .Vertical = LayoutOptions::EndAndExpand } },
            .Bounds = { 200, 100 },
            .Expected
            = { { 0, 0, 20, 10 }, { 40, 90, 20, 10 }, { 176, 45, 20, 10 }, { 100, 90, 100, 10 } } },
        { .Name = "a child too big for its cell is cut to the cell",
            .Columns = { 30 },
            .Rows = { 30 },
            .Children = { { .Request = { 50, 50 }, .Horizontal = center, .Vertical = center } },
            .Bounds = { 100, 100 },
            .Expected = { { 0, 0, 30, 30 } } },
        { .Name = "children beyond the definitions make star tracks",
            .Columns = { 30 },
            .Children = { { .Row = 1, .Column = 2 } },
            .Bounds = { 90, 40 },
            .Expected = { { 60, 20, 30, 20 } } },
        { .Name = "unbounded: star tracks size to content, keeping their weights",
            .Columns = { Auto, Star(), Star(2) },
            .Rows = { Star() },
            .ColumnSpacing = 1,
            .Padding = { 2 },
            .Children = { { .Column = 0, .Request = { 20, 10 } },
                { .Column = 1, .Request = { 30, 15 } }, { .Column = 2, .Request = { 30, 5 } } },
            .Bounds = { Unbounded, Unbounded },
            .Expected = { { 2, 2, 20, 15 }, { 23, 2, 30, 15 }, { 54, 2, 60, 15 } },
            .Measured = { 116, 19 } },
        { .Name = "unbounded: a star span needs only what its other tracks lack",
            .Columns = { 10, Star() },
            .Children = { { .Request = { 50, 10 }, .ColumnSpan = 2 } },
            .Bounds = { Unbounded, 10 },
            .Expected = { { 0, 0, 50, 10 } },
            .Measured = { 50, 10 } },
    };
    // Unbounded star tracks keep their weights by taking the largest content per share. Here 30/1
    // against 30/2 makes a share 30, so the columns are 20, 30 and 60. The width is 2 + 20 + 1 +
    // 30 + 1 + 60 + 2 = 116, and the tallest child of 15 plus 2 + 2 padding gives 19.
    for (const GridCase& c : cases) {
        // Names the case in every failure reported below.
        SCOPED_TRACE(c.Name);
        std::vector<std::shared_ptr<BoxView>> boxes;
        // In "children beyond the definitions", a child at row 1, column 2 next to a single 30
        // column adds two star columns sharing 60 and two star rows sharing 40. That places the
        // child at (60, 20) with size 30 x 20.
        auto grid = MakeGrid(c, boxes);
        // In "a child too big for its cell", a centered 50 x 50 child in a 30 cell comes out as
        // the cell itself rather than offset by -10.
        Size bounds = c.Bounds;
        // A non-finite dimension makes the grid measure first and checks Measured. Only that
        // dimension is then replaced by the measured one, so the star span case lays out at 50 x
        // 10 and keeps its given height of 10.
        if (!std::isfinite(bounds.Width) || !std::isfinite(bounds.Height)) {
            Size measured = grid->Measure(bounds.Width, bounds.Height);
            EXPECT_EQ(measured, c.Measured);
            bounds = { std::isfinite(bounds.Width) ? bounds.Width : measured.Width,
                std::isfinite(bounds.Height) ? bounds.Height : measured.Height };
        }
        grid->Layout({ 0, 0, bounds.Width, bounds.Height });
        // ASSERT returns from the whole test, so a case with a mismatched count also skips every
        // case after it.
        ASSERT_EQ(boxes.size(), c.Expected.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Rects compare exactly, with no tolerance for rounding.
            EXPECT_EQ(boxes[i]->Bounds(), c.Expected[i])
                << "child " << i << " got " << Describe(boxes[i]->Bounds());
        }
    }
}

// Columns of 40 and star with spacing 5 over an Auto row: with a bounded width, the star column
// measures at its content rather than at all the space it could fill.
TEST_F(GridLayoutTest, MeasuresWhatItsContentNeedsWithinBoundedSpace)
{
    GridCase c { .Name = "",
        .Columns = { 40, Star() },
        .Rows = { Auto },
        .ColumnSpacing = 5,
        .Children
        = { { .Column = 0, .Request = { 10, 10 } }, { .Column = 1, .Request = { 30, 20 } } } };
    std::vector<std::shared_ptr<BoxView>> boxes;
    auto grid = MakeGrid(c, boxes);
    // The star column needs 30 of the 155 it could have.
    EXPECT_EQ(grid->Measure(200, Unbounded), (Size { 75, 20 }));
    // With less room than the content needs, the star column gets only what is left.
    EXPECT_EQ(grid->Measure(60, Unbounded), (Size { 60, 20 }));
    // An invisible grid measures as zero, whatever its children request.
    grid->SetIsVisible(false);
    EXPECT_EQ(grid->Measure(200, Unbounded), (Size {}));
}

// At font 10 the fake platform gives 5 per byte, so 20 x's are 100 wide and a line is 12 high. The
// Auto row takes its height from the label as wrapped in its star column. Unbounded, the empty
// first column keeps its weight equal to the text column's 100, so the width is 200.
TEST_F(GridLayoutTest, WrappedTextInAStarColumnSetsTheHeightOfAnAutoRow)
{
    auto grid = std::make_shared<Grid>();
    grid->SetColumnSpacing(0);
    grid->ColumnDefinitions()->Add(std::make_shared<ColumnDefinition>(Star()));
    grid->ColumnDefinitions()->Add(std::make_shared<ColumnDefinition>(Star()));
    grid->RowDefinitions()->Add(std::make_shared<RowDefinition>(Auto));
    auto label = std::make_shared<Label>();
    label->SetFontSize(10);
    label->SetText(std::string(20, 'x')); // 100 wide on one line
    Grid::SetColumn(*label, 1);
    grid->Children().Add(label);

    // Half of 120 is 60: the text takes two lines of 12.
    EXPECT_EQ(grid->Measure(120, Unbounded).Height, 24);
    // At the measured height of 24, the label fills column 1: x 60, 60 wide, 24 high.
    grid->Layout({ 0, 0, 120, 24 });
    EXPECT_EQ(label->Bounds(), (Rect { 60, 0, 60, 24 }));
    // Unbounded, the column is as wide as the text and one line is enough.
    EXPECT_EQ(grid->Measure(Unbounded, Unbounded), (Size { 200, 12 }));
}

TEST_F(GridLayoutTest, ChangesToDefinitionsAndPlacementLayTheGridOutAgain)
{
    auto grid = std::make_shared<Grid>();
    int invalidations = 0;
    // Listens on the grid only, so a nonzero count shows that a change made on a definition or on
    // a child reached the grid.
    grid->MeasureInvalidated.Add([&](Object&, const EventArgs&) { ++invalidations; });
    auto row = std::make_shared<RowDefinition>(GridLength(20));
    grid->RowDefinitions()->Add(row);
    grid->RowDefinitions()->Add(std::make_shared<RowDefinition>(GridLength(30)));
    auto box = std::make_shared<BoxView>();
    grid->Children().Add(box);
    // No row spacing is set, so the grid's own default applies. The results below put it at 6: 41
    // = 35 + 6, 16 = 10 + 6 and 11 = 5 + 6.
    grid->Layout({ 0, 0, 100, 100 });
    EXPECT_EQ(box->Bounds().Height, 20);

    // Zeroes the counter, runs one change and returns how many invalidations that change alone
    // raised.
    auto count = [&](auto change) {
        invalidations = 0;
        change();
        return invalidations;
    };
    EXPECT_GT(count([&] { row->SetHeight(GridLength(35)); }), 0);
    EXPECT_GT(count([&] { Grid::SetRow(*box, 1); }), 0);
    grid->Layout({ 0, 0, 100, 100 });
    EXPECT_EQ(box->Bounds(), (Rect { 0, 41, 100, 30 }));

    // Cleared and refilled: the new definitions apply.
    EXPECT_GT(count([&] { grid->RowDefinitions()->Clear(); }), 0);
    grid->RowDefinitions()->Add(std::make_shared<RowDefinition>(GridLength(10)));
    grid->RowDefinitions()->Add(std::make_shared<RowDefinition>(GridLength(15)));
    grid->Layout({ 0, 0, 100, 100 });
    EXPECT_EQ(box->Bounds(), (Rect { 0, 16, 100, 15 }));

    // A replaced collection no longer reaches the grid; the new one does.
    auto old = grid->RowDefinitions();
    // Holds one RowDefinition per listed length, as At(1) below shows.
    auto replacement
        = std::make_shared<RowDefinitionCollection>(std::initializer_list<GridLength> { 5, 50 });
    EXPECT_GT(count([&] { grid->SetRowDefinitions(replacement); }), 0);
    // Editing a definition in the replaced collection raises nothing, so the grid no longer
    // listens to that collection.
    EXPECT_EQ(count([&] { old->At(0)->SetHeight(GridLength(99)); }), 0);
    EXPECT_GT(count([&] { replacement->At(1)->SetHeight(GridLength(60)); }), 0);
    grid->Layout({ 0, 0, 100, 100 });
    EXPECT_EQ(box->Bounds(), (Rect { 0, 11, 100, 60 }));

    // A child that left the grid no longer lays it out.
    grid->Children().Remove(box);
    // Once the box is removed, setting its row no longer reaches the grid.
    EXPECT_EQ(count([&] { Grid::SetRow(*box, 0); }), 0);
}

TEST_F(GridLayoutTest, RefusesNegativePlacesAndEmptySpans)
{
    BoxView box;
    EXPECT_THROW(Grid::SetRow(box, -1), ArgumentError);
    EXPECT_THROW(Grid::SetColumn(box, -2), ArgumentError);
    EXPECT_THROW(Grid::SetRowSpan(box, 0), ArgumentError);
    EXPECT_THROW(Grid::SetColumnSpan(box, 0), ArgumentError);
    // Each rejected value throws ArgumentError and leaves the attached property at its default:
    // row 0, span 1.
    EXPECT_EQ(Grid::GetRow(box), 0);
    EXPECT_EQ(Grid::GetColumnSpan(box), 1);
    auto grid = std::make_shared<Grid>();
    // Adding a RowDefinition to the column collection throws InvalidCastError, and the collection
    // stays empty.
    EXPECT_THROW(
        grid->ColumnDefinitions()->Add(std::make_shared<RowDefinition>()), InvalidCastError);
    EXPECT_EQ(grid->ColumnDefinitions()->Count(), 0u);
}

// The record grid draws lines by spacing: its header strip and each row are grids with the
// same column widths, padding and spacing derived from one line thickness, holding different
// cells (a title with a sort arrow; a label in a content view). They must line up exactly.
TEST_F(GridLayoutTest, HeaderCellsAndRowCellsShareColumnEdges)
{
    // Mixes absolute widths with star widths, one of them fractional, so both kinds of track must
    // agree between the two grids.
    const std::vector<GridLength> widths = { 60, Star(), Star(2), 45, Star(1.5) };
    const Thickness line { 1, 2, 1, 2 };
    // (1 + 1) / 2 = 1, equal to line.Left and line.Right, so both grids space their columns by 1.
    const double spacing = (line.Left + line.Right) / 2;

    auto header = std::make_shared<Grid>();
    header->SetPadding({ line.Left, line.Top, line.Right, 0 });
    header->SetColumnSpacing(spacing);
    auto row = std::make_shared<Grid>();
    // The horizontal part of this padding must equal the header's 1 on each side for the column
    // edges to meet. The check at the end counts that 1 on the left.
    row->SetPadding({ spacing, (line.Top + line.Bottom) / 2 });
    row->SetColumnSpacing(spacing);
    row->SetRowSpacing(0);

    for (std::size_t i = 0; i < widths.size(); ++i) {
        header->ColumnDefinitions()->Add(std::make_shared<ColumnDefinition>(widths[i]));
        row->ColumnDefinitions()->Add(std::make_shared<ColumnDefinition>(widths[i]));

        // Each header cell nests its own grid, with the title in a star column and the arrow, 9
        // wide plus a right margin of 4, in an Auto column.
        auto headerCell = std::make_shared<Grid>();
        headerCell->SetColumnSpacing(0);
        headerCell->ColumnDefinitions()->Add(std::make_shared<ColumnDefinition>(Star()));
        headerCell->ColumnDefinitions()->Add(std::make_shared<ColumnDefinition>(Auto));
        auto title = std::make_shared<Label>();
        title->SetText("Column title " + std::to_string(i));
        auto arrow = std::make_shared<Image>();
        arrow->SetWidthRequest(9);
        arrow->SetHeightRequest(5);
        arrow->SetMargin({ 0, 0, 4, 0 });
        Grid::SetColumn(*arrow, 1);
        headerCell->Children().Add(arrow);
        headerCell->Children().Add(title);
        Grid::SetColumn(*headerCell, static_cast<std::int32_t>(i));
        // Exactly one cell per column is added in column order, so Views()[i] below is the cell of
        // column i in both grids.
        header->Children().Add(headerCell);

        auto rowCell = std::make_shared<ContentView>();
        auto value = std::make_shared<Label>();
        // The value text grows by 7 bytes per column (1, 8, 15, 22, 29), so row content differs
        // from header content in every column.
        value->SetText(std::string(i * 7 + 1, 'v'));
        rowCell->SetContent(value);
        Grid::SetColumn(*rowCell, static_cast<std::int32_t>(i));
        row->Children().Add(rowCell);
    }

    // At 333.3 the stars share 333.3 - 2 padding - 4 spacing - 105 = 222.3, or 49.4 per weight, so
    // the edges must match for fractional values too.
    for (double width : { 377.0, 500.0, 333.3 }) {
        header->Layout({ 0, 0, width, 40 });
        row->Layout({ 0, 0, width, 40 });
        for (std::size_t i = 0; i < widths.size(); ++i) {
            SCOPED_TRACE("width " + std::to_string(width) + ", column " + std::to_string(i));
            const Rect& headerCell = header->Children().Views()[i]->Bounds();
            const Rect& rowCell = row->Children().Views()[i]->Bounds();
            // Both grids must compute identical edges, not merely close ones.
            EXPECT_EQ(headerCell.X, rowCell.X);
            EXPECT_EQ(headerCell.Width, rowCell.Width);
        }
    }
    // The first star column starts after the padding, the 60 column and one spacing.
    EXPECT_EQ(row->Children().Views()[1]->Bounds().X, 62);
}

} // namespace
} // namespace tk
