/*
 * Checks that RowColorPalette picks a row's colour by cycling through its colours by row number,
 * ignoring the record passed in. It also checks that the palette works as an editable,
 * range-checked list of colours that can be enumerated.
 */
#include <gtest/gtest.h>

#include "grid/RowColorPalette.h"

using grid::RowColorPalette;

namespace {
const tk::Color red = tk::Color::FromRgba(255, 0, 0);
const tk::Color green = tk::Color::FromRgba(0, 255, 0);
const tk::Color blue = tk::Color::FromRgba(0, 0, 255);
} // namespace

TEST(RowColorPalette, EmptyPaletteGivesTheZeroColour)
{
    RowColorPalette palette;
    for (int row : { 0, 1, 7 }) {
        // With no colours, every row gets a default-constructed tk::Color, and that value still
        // does not report IsDefault.
        EXPECT_EQ(palette.GetColor(row, {}), tk::Color());
    }
    EXPECT_FALSE(palette.GetColor(0, {}).IsDefault());
}

TEST(RowColorPalette, ColoursRepeatOverTheRows)
{
    RowColorPalette one { red };
    RowColorPalette three { red, green, blue };
    const tk::Color expected[] = { red, green, blue, red, green };
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(one.GetColor(row, {}), red);
        // The record argument does not change the pick: with three colours, row 3 wraps back to
        // red and row 4 to green.
        EXPECT_EQ(three.GetColor(row, tk::Value("record")), expected[row]) << row;
    }
}

TEST(RowColorPalette, AddingAColourChangesTheCycleFromThenOn)
{
    RowColorPalette palette { red, green };
    // Row 2 of two colours wraps to red; after blue is added, row 2 lands on the new third colour
    // and row 3 wraps to red.
    EXPECT_EQ(palette.GetColor(2, {}), red);
    palette.Add(blue);
    EXPECT_EQ(palette.GetColor(2, {}), blue);
    EXPECT_EQ(palette.GetColor(3, {}), red);
}

TEST(RowColorPalette, IsAListOfColours)
{
    RowColorPalette palette;
    palette.Add(red);
    palette.Insert(0, green);
    palette.Add(blue);
    EXPECT_EQ(palette.Count(), 3U);
    EXPECT_EQ(palette[0], green);
    EXPECT_EQ(palette.ItemAt(1).As<tk::Color>(), red);
    palette.Set(2, red);
    // The list is now green, red, red; Remove drops only the first red and reports whether it
    // found one.
    EXPECT_TRUE(palette.Remove(red));
    EXPECT_EQ(palette.Count(), 2U);
    EXPECT_EQ(palette[1], red);
    EXPECT_FALSE(palette.Remove(blue));
    palette.RemoveAt(0);
    EXPECT_EQ(palette.Count(), 1U);
    // With one colour left, index 1 is past the end, and Insert accepts at most Count (1), so
    // position 3 throws too.
    EXPECT_THROW(palette[1], tk::IndexOutOfRangeError);
    EXPECT_THROW(palette.Insert(3, red), tk::IndexOutOfRangeError);
    auto shared = std::make_shared<RowColorPalette>(std::initializer_list<tk::Color> { red });
    EXPECT_EQ(tk::Enumerable::From(tk::Value(shared))->Count(), 1U);
}

TEST(RowColorPalette, NegativeRowOnNonEmptyPaletteIsOutOfRange)
{
    RowColorPalette palette { red, green };
    EXPECT_THROW(palette.GetColor(-1, {}), tk::IndexOutOfRangeError);
}
