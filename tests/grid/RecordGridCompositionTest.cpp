/*
 * Builds RecordGrid instances headless and checks their structure: which children the grid holds
 * and in which rows, how its record list is set up, how header resources (sort icon styles, the
 * header label style, the fill colour) track the grid's properties, and that laid-out header cells
 * line up with row cells. Each test starts from a fresh grid. The header has no cells until
 * SetColumns is called, so the tests that read header cells or labels call it first.
 */
#include "GridTestSupport.h"

#include "grid/RowTemplateChooser.h"
#include "toolkit/NameScope.h"
#include "toolkit/ResourceDictionary.h"

using namespace gridtest;
using grid::RecordGrid;

namespace {
// The fixture adds nothing to HeadlessTest; it only groups these tests under one name.
class RecordGridComposition : public HeadlessTest { };
} // namespace

// The children must come in a fixed order: header at index 0, empty-view host at 1, record list at
// 2. The header sits in grid row 0 and the list in row 1, with two row definitions and no row
// spacing. The empty-view host starts hidden, and the header holds no cells before columns are
// set.
TEST_F(RecordGridComposition, GridHoldsHeaderEmptyViewHostAndRecordListInOrder)
{
    auto grid = std::make_shared<RecordGrid>();
    const auto& children = grid->Children().Views();
    ASSERT_EQ(children.size(), 3U);
    EXPECT_EQ(children[0], grid->HeaderLayout());
    EXPECT_EQ(children[1], grid->EmptyViewHost());
    EXPECT_EQ(children[2], grid->RecordList());
    EXPECT_EQ(tk::Grid::GetRow(*grid->HeaderLayout()), 0);
    EXPECT_EQ(tk::Grid::GetRow(*grid->RecordList()), 1);
    EXPECT_FALSE(grid->EmptyViewHost()->IsVisible());
    EXPECT_EQ(grid->RowSpacing(), 0.0);
    EXPECT_EQ(grid->RowDefinitions()->Count(), 2U);
    EXPECT_EQ(grid->HeaderLayout()->Children().Count(), 0U);
    EXPECT_FALSE(grid->HeaderLayout()->IsSet(tk::VisualElement::BackgroundColorProperty));
    // The grid registers itself, its header and its empty-view host under these fixed names in its
    // own name scope.
    auto scope = tk::NameScope::GetNameScope(*grid);
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->FindByName("RecordGridRoot"), grid.get());
    EXPECT_EQ(scope->FindByName("RecordGridHeader"), grid->HeaderLayout().get());
    EXPECT_EQ(scope->FindByName("RecordGridEmptyViewHost"), grid->EmptyViewHost().get());
}

TEST_F(RecordGridComposition, RecordListIsConfiguredForRows)
{
    auto grid = std::make_shared<RecordGrid>();
    auto list = grid->RecordList();
    // The default constructor gives a recycling list, while the constructor taking 0 gives one
    // that retains its elements.
    EXPECT_EQ(list->CachingStrategy(), tk::ListViewCachingStrategy::RecycleElement);
    EXPECT_EQ(std::make_shared<RecordGrid>(0)->RecordList()->CachingStrategy(),
        tk::ListViewCachingStrategy::RetainElement);
    EXPECT_EQ(list->BackgroundColor(), tk::Color::White);
    EXPECT_EQ(list->SeparatorVisibility(), tk::SeparatorVisibility::None);
    // Rows are produced through a RowTemplateChooser, and the default row height is 40.
    EXPECT_NE(std::dynamic_pointer_cast<grid::RowTemplateChooser>(list->ItemTemplate()), nullptr);
    EXPECT_EQ(list->RowHeight(), 40);
    // SetRowHeight is passed straight to the list, so the list's height changes at once from 40 to
    // 60.
    grid->SetRowHeight(60);
    EXPECT_EQ(list->RowHeight(), 60);
}

TEST_F(RecordGridComposition, IconStylesOfTheHeaderFollowTheIcons)
{
    auto grid = std::make_shared<RecordGrid>();
    auto resources = grid->HeaderLayout()->Resources();
    // Each icon style is stored in the header's resources under the name of its grid property.
    for (const auto* property :
        { &RecordGrid::AscendingIconStyleProperty, &RecordGrid::DescendingIconStyleProperty }) {
        auto style = resources->Get(property->PropertyName()).As<std::shared_ptr<tk::Style>>();
        auto image = std::make_shared<tk::Image>();
        image->SetStyle(style);
        bool ascending = property == &RecordGrid::AscendingIconStyleProperty;
        // An image given that style shows the grid's current icon. Setting a new icon afterwards
        // changes the image's source too, so the style follows the property and does not hold a
        // copy of it.
        EXPECT_EQ(image->Source(), ascending ? grid->AscendingIcon() : grid->DescendingIcon());
        EXPECT_EQ(image->HeightRequest(), 5.0) << "based on the sort icon style";
        auto replacement = tk::ImageSource::FromFile("arrow.png");
        if (ascending) {
            grid->SetAscendingIcon(replacement);
        } else {
            grid->SetDescendingIcon(replacement);
        }
        EXPECT_EQ(image->Source(), replacement);
    }
}

TEST_F(RecordGridComposition, HeaderCellsTakeTheFillColourAndFollowIt)
{
    auto grid = std::make_shared<RecordGrid>();
    grid->SetColumns(PersonColumns());
    // After SetColumns, the first header child is a tk::Grid cell, and its background is the fill
    // colour.
    auto cell = std::dynamic_pointer_cast<tk::Grid>(grid->HeaderLayout()->Children().Views()[0]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->BackgroundColor(), tk::Color::Gainsboro);
    // Changing the fill colour updates cells that already exist: Gainsboro becomes SlateGray
    // without a rebuild.
    grid->SetHeaderFillColor(tk::Color::SlateGray);
    EXPECT_EQ(cell->BackgroundColor(), tk::Color::SlateGray);
    auto label = grid->Columns()->At(0)->HeaderLabel();
    EXPECT_EQ(label->Text(), "Name");
    // The label takes the style stored in the header resources under HeaderLabelStyleKey.
    EXPECT_EQ(label->Style(),
        grid->HeaderLayout()
            ->Resources()
            ->Get(RecordGrid::HeaderLabelStyleKey)
            .As<std::shared_ptr<tk::Style>>());
    EXPECT_GT(label->FontSize(), 0.0) << "HeaderFontSize 0 keeps the default size";
}

TEST_F(RecordGridComposition, HeaderLabelStyleReadsThePlainHeaderPropertiesWhenApplied)
{
    auto grid = std::make_shared<RecordGrid>();
    // Font size and text colour set before SetColumns are read when the style is applied to the
    // new labels, giving 21 and Black.
    grid->SetHeaderFontSize(21);
    grid->SetHeaderTextColor(tk::Color::Black);
    grid->SetColumns(PersonColumns());
    auto label = grid->Columns()->At(1)->HeaderLabel();
    EXPECT_EQ(label->FontSize(), 21.0);
    EXPECT_EQ(label->TextColor(), tk::Color::Black);
}

TEST_F(RecordGridComposition, Issue21_HeaderTextColorSetAfterTheColumnsWaitsForANewHeader)
{
    const auto red = tk::Color::FromRgba(255, 0, 0);
    auto grid = std::make_shared<RecordGrid>();
    grid->SetColumns(PersonColumns());
    auto shown = grid->Columns()->At(0)->HeaderLabel();
    // These are plain properties. A label that already exists keeps its old colour, and only
    // labels built by a later SetColumns read red.
    grid->SetHeaderTextColor(red);
    EXPECT_NE(shown->TextColor(), red) << "a plain setting: the label shown keeps its colour";
    grid->SetColumns(PersonColumns());
    EXPECT_EQ(grid->Columns()->At(0)->HeaderLabel()->TextColor(), red) << "a new header reads it";
}

TEST_F(RecordGridComposition, LaidOutHeaderCellsLineUpWithRowCells)
{
    auto grid = std::make_shared<RecordGrid>();
    grid->SetColumns(PersonColumns());
    // After the first column's width is changed, the column list is passed to SetColumns again so
    // the header is rebuilt with 100 as that width.
    grid->Columns()->At(0)->SetWidth(tk::GridLength(100));
    grid->SetColumns(grid->Columns());
    grid->SetRecordSource(tk::Value(Collection({ MakePerson("Ann", 1), MakePerson("Bob", 2) })));
    grid->RebuildHeader();
    // The grid is laid out at 400 by 300 so that both the header cells and the first row get real
    // bounds.
    LayOut(*grid, 400, 300);
    const auto& headerCells = grid->HeaderLayout()->Children().Views();
    ASSERT_EQ(headerCells.size(), 3U);
    auto& row = Row(*grid, 0);
    const auto& rowCells = row.RowLayout()->Children().Views();
    ASSERT_EQ(rowCells.size(), 3U);
    // Each of the three header cells must match the row cell below it in X and in width, and the
    // first cell must be exactly 100 wide.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(headerCells[i]->Bounds().X, rowCells[i]->Bounds().X) << i;
        EXPECT_DOUBLE_EQ(headerCells[i]->Bounds().Width, rowCells[i]->Bounds().Width) << i;
    }
    EXPECT_DOUBLE_EQ(rowCells[0]->Bounds().Width, 100.0);
    // The list starts right under the header: its Y equals the header's height.
    EXPECT_DOUBLE_EQ(grid->RecordList()->Bounds().Y, grid->HeaderLayout()->Bounds().Height);
}
