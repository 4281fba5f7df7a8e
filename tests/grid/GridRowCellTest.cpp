/*
 * Checks the rows a record grid builds: one cell per column, background and text colours taken in
 * turn from two palettes, and repainting on selection. Also covers grid lines drawn by spacing and
 * padding, cell templates and text formats, colours for a record shown more than once, the row
 * template chooser, reused rows while scrolling, and text alignment without text measuring. The
 * fixture builds a grid over three people with two palettes of two colours and lays it out. Tests
 * read rows back through Row and CellLabel, and they lay the grid out again after changing records
 * or columns.
 */
#include "GridTestSupport.h"

#include "grid/RowColorPalette.h"
#include "grid/RowTemplateChooser.h"

using namespace gridtest;
using grid::GridRowCell;
using grid::RecordGrid;

namespace {

// Row positions 0 and 2 get red on ink and position 1 gets green on pale, because each palette is
// taken in turn by row position.
const tk::Color red = tk::Color::FromRgba(255, 0, 0);
const tk::Color green = tk::Color::FromRgba(0, 255, 0);
const tk::Color ink = tk::Color::FromRgba(10, 10, 10);
const tk::Color pale = tk::Color::FromRgba(200, 200, 200);

class GridRowCells : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        grid = std::make_shared<RecordGrid>();
        grid->SetColumns(PersonColumns());
        backgrounds = std::make_shared<grid::RowColorPalette>(
            std::initializer_list<tk::Color> { red, green });
        texts = std::make_shared<grid::RowColorPalette>(
            std::initializer_list<tk::Color> { ink, pale });
        grid->SetRowBackgroundColors(backgrounds);
        grid->SetRowTextColors(texts);
        // Ann is 30, Bob 25 and Cid 41, in this order.
        people = { MakePerson("Ann", 30), MakePerson("Bob", 25), MakePerson("Cid", 41) };
        grid->SetRecordSource(tk::Value(Collection(people)));
        LayOut(*grid);
    }

    // Each cell is a ContentView at the column's index among the row layout's children and holds a
    // Label. at() throws for a column past the end, and the reference dynamic_cast throws
    // std::bad_cast if the cell holds any other view.
    static tk::Label& CellLabel(GridRowCell& row, std::size_t column)
    {
        auto& cell
            = dynamic_cast<tk::ContentView&>(*row.RowLayout()->Children().Views().at(column));
        return dynamic_cast<tk::Label&>(*cell.Content());
    }

    std::shared_ptr<RecordGrid> grid;
    std::shared_ptr<grid::RowColorPalette> backgrounds;
    std::shared_ptr<grid::RowColorPalette> texts;
    std::vector<std::shared_ptr<Person>> people;
};

} // namespace

TEST_F(GridRowCells, RowsShowTheirRecordInOneCellPerColumn)
{
    auto& row = Row(*grid, 1);
    ASSERT_NE(row.RowLayout(), nullptr);
    EXPECT_EQ(row.View(), row.RowLayout());
    EXPECT_EQ(row.RowLayout()->ColumnDefinitions()->Count(), 3U);
    EXPECT_EQ(CellLabel(row, 0).Text(), "Bob");
    // Row 1 is Bob, and his age 25 is shown as the text "25".
    EXPECT_EQ(CellLabel(row, 1).Text(), "25");
    EXPECT_EQ(CellLabel(row, 0).FontSize(), 13.0);
    EXPECT_EQ(CellLabel(row, 0).LineBreakMode(), tk::LineBreakMode::WordWrap);
    EXPECT_EQ(tk::Grid::GetColumn(*row.RowLayout()->Children().Views()[2]), 2);
    // A new font size on the grid reaches cells that already exist, without a reload.
    grid->SetFontSize(20);
    EXPECT_EQ(CellLabel(row, 0).FontSize(), 20.0);
}

TEST_F(GridRowCells, RowsCycleThePalettesAndTheSelectionKeepsTheTextColour)
{
    const tk::Color expected[] = { red, green, red };
    for (std::size_t i = 0; i < 3; ++i) {
        auto& row = Row(*grid, i);
        EXPECT_EQ(row.RowBackground(), expected[i]) << i;
        for (const auto& cell : row.RowLayout()->Children().Views()) {
            EXPECT_EQ(cell->BackgroundColor(), expected[i]) << i;
        }
        // The text colour is chosen by the same row position as the background.
        EXPECT_EQ(CellLabel(row, 0).TextColor(), i == 1 ? pale : ink) << i;
    }
    grid->SetSelectedRecord(tk::Value(people[1]));
    // A selected row takes SelectedRowColor as its background but keeps the text colour of its
    // position, pale for Bob at row 1.
    EXPECT_EQ(Row(*grid, 1).RowBackground(), grid->SelectedRowColor());
    EXPECT_EQ(CellLabel(Row(*grid, 1), 2).TextColor(), pale);
    EXPECT_EQ(Row(*grid, 0).RowBackground(), red);
}

TEST_F(GridRowCells, ASelectionRepaintsOnlyThePreviousAndTheNewRow)
{
    grid->SetSelectedRecord(tk::Value(people[0]));
    // Changed in place, the palette shows only on rows that repaint.
    backgrounds->Set(0, pale);
    // The palette is changed in place, so only rows that paint again pick up pale.
    backgrounds->Set(1, pale);
    // Tapping row 1 moves the selection from row 0. Row 0 repaints with the new pale entry, row 1
    // takes the selected colour, and row 2 keeps the red it was painted with.
    grid->RecordList()->SendTap(1);
    EXPECT_EQ(Row(*grid, 0).RowBackground(), pale) << "previously selected row";
    EXPECT_EQ(Row(*grid, 1).RowBackground(), grid->SelectedRowColor()) << "newly selected row";
    EXPECT_EQ(Row(*grid, 2).RowBackground(), red) << "untouched row";
}

TEST_F(GridRowCells, WithSelectionOffNoRowShowsTheSelectedColour)
{
    grid->SetSelectionEnabled(false);
    // With selection turned off, the tap leaves every row in its palette colour.
    grid->RecordList()->SendTap(1);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(Row(*grid, i).RowBackground(), grid->SelectedRowColor()) << i;
    }
}

TEST_F(GridRowCells, LinesAreDrawnBySpacingAndPadding)
{
    auto& row = Row(*grid, 0);
    // The row layout is painted in the line colour, and its one-unit column spacing and padding
    // leave that colour visible between and around the cells.
    EXPECT_EQ(row.RowLayout()->BackgroundColor(), grid->LineColor());
    EXPECT_EQ(row.RowLayout()->ColumnSpacing(), 1.0);
    EXPECT_EQ(row.RowLayout()->RowSpacing(), 0.0);
    EXPECT_EQ(row.RowLayout()->Padding(), tk::Thickness(1));
    // The new thickness is not copied into the padding, which becomes (1, 2, 1, 2), and the column
    // spacing stays 1; the rows are rebuilt by the reload and a new layout before being read
    // again.
    grid->SetLineThickness(tk::Thickness(2, 4, 0, 0));
    grid->ReloadRecords();
    LayOut(*grid);
    auto& rebuilt = Row(*grid, 0);
    EXPECT_EQ(rebuilt.RowLayout()->ColumnSpacing(), 1.0);
    EXPECT_EQ(rebuilt.RowLayout()->Padding(), tk::Thickness(1, 2, 1, 2));
}

TEST_F(GridRowCells, TemplatesFormatsAndColumnsWithoutPaths)
{
    auto columns = std::make_shared<grid::ColumnList>();
    // A column without a path hands the whole record to its template, while one with a path hands
    // over only that value, "Cid" for Name.
    auto whole = MakeColumn("Whole", std::nullopt);
    whole->SetCellTemplate(tk::DataTemplate::For<tk::Label>());
    auto city = MakeColumn("City", "Name");
    city->SetCellTemplate(tk::DataTemplate::For<tk::Label>());
    auto age = MakeColumn("Age", "Age");
    // The value takes the place of "{}", so Cid's age shows as "41 years".
    age->SetTextFormat("{} years");
    columns->Add(tk::Value(whole));
    columns->Add(tk::Value(city));
    columns->Add(tk::Value(age));
    // A column with neither a path nor a template gets a label that has no text.
    columns->Add(tk::Value(MakeColumn("Nothing", std::nullopt)));
    grid->SetColumns(columns);
    grid->ReloadRecords();
    LayOut(*grid);
    auto& row = Row(*grid, 2);
    auto cell = [&](std::size_t i) {
        return std::dynamic_pointer_cast<tk::ContentView>(row.RowLayout()->Children().Views()[i]);
    };
    // SameObject checks that this is the very record, not only an equal value.
    EXPECT_TRUE(cell(0)->Content()->BindingContext().SameObject(tk::Value(people[2])));
    EXPECT_EQ(cell(1)->Content()->BindingContext(), tk::Value("Cid"));
    // A template that is itself a label gets the row background but keeps its text colour.
    EXPECT_EQ(cell(1)->BackgroundColor(), row.RowBackground());
    // A template label keeps its default text colour, while the plain text cell beside it takes
    // the row's text colour.
    EXPECT_TRUE(std::dynamic_pointer_cast<tk::Label>(cell(1)->Content())->TextColor().IsDefault());
    EXPECT_EQ(CellLabel(row, 2).TextColor(), row.RowTextColor());
    EXPECT_EQ(CellLabel(row, 2).Text(), "41 years");
    EXPECT_EQ(CellLabel(row, 3).Text(), std::nullopt);
}

TEST_F(GridRowCells, Issue20_ARecordShownTwiceTakesTheColoursOfItsFirstRow)
{
    // Ann is shown three times; every Ann row takes the palette colours of the first of them,
    // in the records' own order, after that first copy leaves, and while sorted.
    auto ann = people[0];
    auto bob = people[1];
    auto cid = people[2];
    // Shown order Bob, Ann, Cid, Ann, Ann gives red, green, red, then green for both later copies
    // of Ann, whose first row is row 1.
    auto source = Collection({ bob, ann, cid, ann, ann });
    grid->SetRecordSource(tk::Value(source));
    LayOut(*grid);
    auto colours = [&] {
        std::vector<std::pair<tk::Color, tk::Color>> shown;
        // InternalRecords counts the shown rows, with every copy.
        for (std::size_t row = 0; row < grid->InternalRecords()->Count(); ++row) {
            shown.emplace_back(Row(*grid, row).RowBackground(), Row(*grid, row).RowTextColor());
        }
        return shown;
    };
    using Shown = std::vector<std::pair<tk::Color, tk::Color>>;
    EXPECT_EQ(colours(),
        (Shown { { red, ink }, { green, pale }, { red, ink }, { green, pale }, { green, pale } }));
    // IndexOfRecord gives the row where Ann first appears.
    EXPECT_EQ(grid::RecordGridAccess::IndexOfRecord(*grid, tk::Value(ann)), 1);

    // Ann first appears at row 2 now, an even row, so each of her rows turns red on ink.
    source->RemoveAt(1); // Bob, Cid, Ann, Ann
    LayOut(*grid);
    EXPECT_EQ(colours(), (Shown { { red, ink }, { green, pale }, { red, ink }, { red, ink } }));

    grid->SortBy(1, grid::SortOrder::Ascending); // by age: Bob 25, Ann 30, Ann 30, Cid 41
    LayOut(*grid);
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Bob", "Ann", "Ann", "Cid" }));
    // Sorted, Bob at row 0 is red and Ann's first row is row 1, so both her rows are green; Cid at
    // row 3 is green too.
    EXPECT_EQ(
        colours(), (Shown { { red, ink }, { green, pale }, { green, pale }, { green, pale } }));
    EXPECT_EQ(grid->RowOf(tk::Value(ann)), 1);

    // A sort that shows every record once, then Ann added again while sorted: the new copy
    // still takes the colours of her first row.
    grid->SortBy(0, grid::SortOrder::Ascending);
    // Sorted by name, Ann, Bob and Cid take the colours of rows 0, 1 and 2.
    auto three = Collection({ bob, cid, ann });
    grid->SetRecordSource(tk::Value(three));
    LayOut(*grid);
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Ann", "Bob", "Cid" }));
    EXPECT_EQ(colours(), (Shown { { red, ink }, { green, pale }, { red, ink } }));
    // The new Ann sorts in at row 1 but takes red from her first row 0; Bob moves to row 2 (red)
    // and Cid to row 3 (green).
    three->Add(tk::Value(ann)); // Bob, Cid, Ann, Ann
    LayOut(*grid);
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Ann", "Ann", "Bob", "Cid" }));
    EXPECT_EQ(colours(), (Shown { { red, ink }, { red, ink }, { red, ink }, { green, pale } }));
    // The first row is counted in sorted order, so Ann's index is 0 here, not her place in the
    // source.
    EXPECT_EQ(grid::RecordGridAccess::IndexOfRecord(*grid, tk::Value(ann)), 0);
}

TEST_F(GridRowCells, ChooserPresetsGridAndRecordAndTheListGivesThePosition)
{
    grid::RowTemplateChooser chooser;
    // The list handed over is the grid's own, so the row that is created knows the grid and builds
    // its layout.
    auto chosen = chooser.SelectTemplate(tk::Value(people[2]), *grid->RecordList());
    EXPECT_EQ(chosen, chooser.RowTemplate());
    // Each chooser makes its own template, so two choosers never return the same one.
    EXPECT_NE(chosen, grid::RowTemplateChooser().RowTemplate()) << "no template is shared";
    auto cell = std::dynamic_pointer_cast<GridRowCell>(chosen->CreateContent());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->OwnerGrid(), grid.get());
    EXPECT_TRUE(cell->RowItem().SameObject(tk::Value(people[2])));
    ASSERT_NE(cell->RowLayout(), nullptr);
    for (std::size_t i = 0; i < 3; ++i) {
        // RowIndex is the row's position in the list.
        EXPECT_EQ(Row(*grid, i).RowIndex(), static_cast<std::int32_t>(i));
    }

    // A list outside a grid gets rows without a grid, which stay empty.
    tk::ListView alone;
    // A list that does not belong to a grid gives a row with no grid and no layout.
    auto empty = std::dynamic_pointer_cast<GridRowCell>(
        chooser.SelectTemplate(tk::Value(people[0]), alone)->CreateContent());
    EXPECT_EQ(empty->OwnerGrid(), nullptr);
    EXPECT_EQ(empty->RowLayout(), nullptr);
}

TEST_F(GridRowCells, ReusedRowsFollowTheRecordsTheyShow)
{
    auto city = MakeColumn("City", "City");
    city->SetCellTemplate(tk::DataTemplate::For<tk::Label>());
    grid->Columns()->Add(tk::Value(city));
    grid->SetColumns(grid->Columns());
    std::vector<std::shared_ptr<Person>> many;
    // Sixty people make the list scroll far enough to need rows beyond the first screen.
    for (int i = 0; i < 60; ++i) {
        many.push_back(MakePerson("P" + std::to_string(i), i, "C" + std::to_string(i)));
    }
    grid->SetRecordSource(tk::Value(Collection(many)));
    LayOut(*grid);
    auto& list = *grid->RecordList();
    // Scrolling by 41 row heights brings rows 43 and 44 into view.
    list.ScrollTo(list.ActualRowHeight() * 41);
    auto& row = Row(*grid, 43);
    EXPECT_TRUE(row.RowItem().SameObject(tk::Value(many[43])));
    EXPECT_EQ(CellLabel(row, 0).Text(), "P43");
    auto templateCell
        = std::dynamic_pointer_cast<tk::ContentView>(row.RowLayout()->Children().Views()[3]);
    EXPECT_EQ(templateCell->Content()->BindingContext(), tk::Value("C43"));
    // Row 43 is odd and gets green, row 44 is even and gets red, by position in the list, as
    // before scrolling.
    EXPECT_EQ(row.RowBackground(), green) << "odd position";
    EXPECT_EQ(Row(*grid, 44).RowBackground(), red) << "even position";
}

TEST_F(GridRowCells, Issue9_ScrollingFixedHeightRowsMeasuresNoText)
{
    std::vector<std::shared_ptr<Person>> many;
    for (int i = 0; i < 300; ++i) {
        // Some names are far too long for their cell: they wrap and are cut when painted.
        std::string name = i % 7 == 0 ? std::string(200, 'W') + " tail" : "P" + std::to_string(i);
        many.push_back(MakePerson(name, i, "C" + std::to_string(i)));
    }
    grid->SetRecordSource(tk::Value(Collection(many)));
    LayOut(*grid);
    auto& list = *grid->RecordList();
    // The count is taken after the first layout, so only measuring caused by scrolling is
    // compared. Each step scrolls 5 more rows plus 3 units, reaching 200 rows plus 3 at step 40.
    std::size_t before = platform_->TextMeasureCount();
    for (int step = 1; step <= 40; ++step) {
        list.ScrollTo(list.ActualRowHeight() * step * 5 + 3);
    }
    EXPECT_EQ(platform_->TextMeasureCount(), before);

    // The rows still show their records, in labels that fill the cell and align the text the
    // way the column asks.
    auto& row = Row(*grid, 202);
    // Row 202 is in view after the last scroll, at 200 row heights plus 3.
    EXPECT_EQ(CellLabel(row, 0).Text(), "P202");
    auto& label = CellLabel(row, 1);
    EXPECT_EQ(label.Text(), "202");
    EXPECT_EQ(label.HorizontalTextAlignment(), tk::TextAlignment::Center);
    EXPECT_EQ(label.VerticalTextAlignment(), tk::TextAlignment::Center);
    auto& cell = dynamic_cast<tk::ContentView&>(*row.RowLayout()->Children().Views().at(1));
    // The label is as wide and as tall as its cell, so the text is placed by text alignment alone.
    EXPECT_EQ(label.Bounds().Width, cell.Bounds().Width);
    EXPECT_EQ(label.Bounds().Height, cell.Bounds().Height);
}

TEST_F(GridRowCells, Issue9_TextCellsAlignTextAsTheirColumnAsks)
{
    // Start and End keep their side, Fill and StartAndExpand give Start, EndAndExpand gives End,
    // and Center gives Center.
    const struct {
        tk::LayoutOptions Horizontal;
        tk::LayoutOptions Vertical;
        tk::TextAlignment Across;
        tk::TextAlignment Down;
    } cases[] = {
        { tk::LayoutOptions::Start, tk::LayoutOptions::End, tk::TextAlignment::Start,
            tk::TextAlignment::End },
        { tk::LayoutOptions::EndAndExpand, tk::LayoutOptions::Fill, tk::TextAlignment::End,
            tk::TextAlignment::Start },
        { tk::LayoutOptions::Center, tk::LayoutOptions::StartAndExpand, tk::TextAlignment::Center,
            tk::TextAlignment::Start },
    };
    for (const auto& entry : cases) {
        // Each case starts from fresh columns, so the options of the case before do not carry
        // over; the reload and the layout rebuild the rows.
        auto columns = PersonColumns();
        columns->At(0)->SetCellHorizontalAlignment(entry.Horizontal);
        columns->At(0)->SetCellVerticalAlignment(entry.Vertical);
        grid->SetColumns(columns);
        grid->ReloadRecords();
        LayOut(*grid);
        auto& label = CellLabel(Row(*grid, 0), 0);
        EXPECT_EQ(label.HorizontalTextAlignment(), entry.Across);
        EXPECT_EQ(label.VerticalTextAlignment(), entry.Down);
        EXPECT_EQ(label.Text(), "Ann");
        // The label reports the column's options and still fills its cell.
        EXPECT_EQ(label.HorizontalOptions(), entry.Horizontal);
        EXPECT_EQ(label.VerticalOptions(), entry.Vertical);
        // The label's parent is the ContentView that forms its cell.
        auto& cell = dynamic_cast<tk::ContentView&>(*label.Parent());
        EXPECT_EQ(label.Bounds().Width, cell.Bounds().Width);
        EXPECT_EQ(label.Bounds().Height, cell.Bounds().Height);
    }
}
