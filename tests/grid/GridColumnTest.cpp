/*
 * Checks a grid column's defaults, how its header texts and header style reach the header label as
 * soon as they are set, and that WidthChanged is raised only on a real change. Also checks that a
 * column list rejects values that are not columns, and that a header text bound before any binding
 * context falls back to "" until a context arrives.
 */
#include "GridTestSupport.h"

#include "grid/ColumnList.h"
#include "toolkit/Binding.h"
#include "toolkit/Span.h"

using grid::GridColumn;

TEST(GridColumn, NewColumnHasItsDefaults)
{
    GridColumn column;
    EXPECT_EQ(column.Width(), tk::GridLength::Star(1.0));
    EXPECT_TRUE(column.Sortable());
    EXPECT_EQ(column.HeaderText(), "");
    EXPECT_EQ(column.HeaderFormattedText(), nullptr);
    EXPECT_EQ(column.ValuePath(), std::nullopt);
    EXPECT_EQ(column.TextFormat(), std::nullopt);
    EXPECT_EQ(column.CellTemplate(), nullptr);
    EXPECT_EQ(column.HeaderTextStyle(), nullptr);
    // Only the equality of the two alignments is checked here, not their value.
    EXPECT_EQ(column.CellHorizontalAlignment(), column.CellVerticalAlignment());
    ASSERT_NE(column.HeaderLabel(), nullptr);
    ASSERT_NE(column.SortIndicator(), nullptr);
    // The label of a new column has no text at all, while HeaderText reads "".
    EXPECT_EQ(column.HeaderLabel()->Text(), std::nullopt);
}

TEST(GridColumn, HeaderTextsShowInTheLabelAtOnce)
{
    GridColumn column;
    column.SetHeaderText("Name");
    EXPECT_EQ(column.HeaderLabel()->Text(), "Name");
    auto formatted = std::make_shared<tk::FormattedString>("Bold name");
    column.SetHeaderFormattedText(formatted);
    EXPECT_EQ(column.HeaderFormattedText(), formatted);
    EXPECT_EQ(column.HeaderLabel()->FormattedText(), formatted);
}

TEST(GridColumn, WidthChangedIsRaisedOncePerChange)
{
    GridColumn column;
    int raised = 0;
    column.WidthChanged.Add([&](tk::Object& sender, const tk::EventArgs&) {
        EXPECT_EQ(&sender, &column);
        ++raised;
    });
    column.SetWidth(tk::GridLength(120));
    EXPECT_EQ(raised, 1);
    // Setting the same width again raises nothing; only a different value counts as a change.
    column.SetWidth(tk::GridLength(120));
    EXPECT_EQ(raised, 1);
    column.SetWidth(tk::GridLength::Auto());
    EXPECT_EQ(raised, 2);
}

TEST(GridColumn, HeaderTextStyleIsAppliedAndCleared)
{
    GridColumn column;
    auto style = std::make_shared<tk::Style>(tk::Label::StaticType());
    // The style targets Label and sets a red text colour, which is checked through the label's
    // resolved TextColor.
    style->Setters
        = { { &tk::Label::TextColorProperty, tk::Value(tk::Color::FromRgba(255, 0, 0)) } };
    column.SetHeaderTextStyle(style);
    EXPECT_EQ(column.HeaderLabel()->Style(), style);
    EXPECT_EQ(column.HeaderLabel()->TextColor(), tk::Color::FromRgba(255, 0, 0));
    column.SetHeaderTextStyle(nullptr);
    EXPECT_EQ(column.HeaderLabel()->Style(), nullptr);
    // With the style cleared, the text colour returns to the default, so the style's setter does
    // not stay on the label.
    EXPECT_TRUE(column.HeaderLabel()->TextColor().IsDefault());
}

TEST(GridColumn, ColumnListAdmitsOnlyColumns)
{
    grid::ColumnList columns;
    auto column = std::make_shared<GridColumn>();
    columns.Add(tk::Value(column));
    EXPECT_EQ(columns.At(0), column);
    EXPECT_EQ(columns.IndexOf(*column), 0);
    // Add and Set both throw InvalidCastError for values that are not columns, and the list keeps
    // its one column.
    EXPECT_THROW(columns.Add(tk::Value("Name")), tk::InvalidCastError);
    EXPECT_THROW(columns.Set(0, tk::Value(3)), tk::InvalidCastError);
    EXPECT_EQ(columns.Count(), 1U);
}

namespace {

struct Titles {
    std::string RefTitle;
};
// BOOST_DESCRIBE_STRUCT describes RefTitle by name, so the binding path "RefTitle" can read it.
BOOST_DESCRIBE_STRUCT(Titles, (), (RefTitle))

} // namespace

TEST(GridColumn, Issue10_HeaderTextBoundBeforeAContextGivesTheDefault)
{
    GridColumn column;
    // Binding with no context must not throw, and HeaderText keeps the default "".
    EXPECT_NO_THROW(column.SetBinding(
        GridColumn::HeaderTextProperty, std::make_shared<tk::Binding>("RefTitle")));
    EXPECT_EQ(column.HeaderText(), "");
    column.SetBindingContext(tk::Value(std::make_shared<Titles>(Titles { "Ref" })));
    EXPECT_EQ(column.HeaderText(), "Ref");
    EXPECT_EQ(column.HeaderLabel()->Text(), "Ref");
    // An empty value as context brings HeaderText back to "".
    column.SetBindingContext({});
    EXPECT_EQ(column.HeaderText(), "");
}
