/*
 * Tests SortSpec, a column index paired with a SortOrder, built from a signed integer whose sign
 * gives the direction. Its parser turns integer text into a spec and serves as the text converter
 * for the SortSpec type. The tests also check value equality through tk::Value and reading
 * properties by name.
 */
#include <limits>

#include <gtest/gtest.h>

#include "grid/SortSpec.h"
#include "grid/SortSpecParser.h"

using grid::SortOrder;
using grid::SortSpec;

TEST(SortSpec, FromSignedIndexGivesMagnitudeAndDirection)
{
    struct Case {
        std::int32_t Input;
        std::int32_t Column;
        SortOrder Order;
    };
    // Zero has no sign and comes out ascending; the largest int32 keeps its magnitude unchanged.
    for (auto c : { Case { 2, 2, SortOrder::Ascending }, Case { -2, 2, SortOrder::Descending },
             Case { 0, 0, SortOrder::Ascending }, Case { 3, 3, SortOrder::Ascending },
             Case { -3, 3, SortOrder::Descending },
             Case { std::numeric_limits<std::int32_t>::max(),
                 std::numeric_limits<std::int32_t>::max(), SortOrder::Ascending } }) {
        auto spec = SortSpec::FromSignedIndex(c.Input);
        EXPECT_EQ(spec->ColumnIndex(), c.Column) << c.Input;
        EXPECT_EQ(spec->Order(), c.Order) << c.Input;
    }
}

TEST(SortSpec, FromSignedIndexOfMostNegativeIntegerOverflows)
{
    // The smallest int32 has no positive int32 counterpart for its magnitude, so building a spec
    // from it throws OverflowError.
    EXPECT_THROW(
        SortSpec::FromSignedIndex(std::numeric_limits<std::int32_t>::min()), tk::OverflowError);
}

TEST(SortSpec, ConstructorsAndEquality)
{
    // A default spec has column 0 and no sort order.
    SortSpec empty;
    EXPECT_EQ(empty.ColumnIndex(), 0);
    EXPECT_EQ(empty.Order(), SortOrder::None);

    auto a = std::make_shared<SortSpec>(1, SortOrder::Ascending);
    auto b = std::make_shared<SortSpec>(1, SortOrder::Ascending);
    auto c = std::make_shared<SortSpec>(1, SortOrder::Descending);
    EXPECT_EQ(tk::Value(a), tk::Value(b));
    EXPECT_NE(tk::Value(a), tk::Value(c));
    EXPECT_NE(tk::Value(a), tk::Value());
    EXPECT_NE(tk::Value(a), tk::Value(1));
    // Equality compares column and order rather than identity, so once b is changed to descending
    // it equals c.
    b->SetOrder(SortOrder::Descending);
    EXPECT_EQ(tk::Value(b), tk::Value(c));
}

TEST(SortSpecParser, ParsesSignedIntegersAndRefusesOtherText)
{
    auto spec = grid::SortSpecParser::Parse("-1");
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->ColumnIndex(), 1);
    EXPECT_EQ(spec->Order(), SortOrder::Descending);
    EXPECT_EQ(grid::SortSpecParser::Parse(" 4 ")->ColumnIndex(), 4);
    // Parsing returns null for empty, non-numeric, fractional or trailing-character text and for
    // one past the int32 maximum; surrounding spaces are accepted.
    for (const char* text : { "", "abc", "1.5", "2147483648", "1x" }) {
        EXPECT_EQ(grid::SortSpecParser::Parse(text), nullptr) << text;
    }
}

TEST(SortSpecParser, IsTheConverterOfSortSpecFromText)
{
    auto converted = tk::Value("-2").ConvertTo(SortSpec::StaticType());
    ASSERT_TRUE(converted.has_value());
    auto spec = converted->As<std::shared_ptr<SortSpec>>();
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->ColumnIndex(), 2);
    EXPECT_EQ(spec->Order(), SortOrder::Descending);
    // A text that is not an integer converts to nothing rather than failing.
    auto nothing = tk::Value("x").ConvertTo(SortSpec::StaticType());
    // Converting a non-integer text still succeeds, giving an empty value rather than an empty
    // optional.
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->IsEmpty());
}

TEST(SortSpec, PropertiesReadByName)
{
    tk::Value spec(std::make_shared<SortSpec>(3, SortOrder::Descending));
    const auto* column = spec.Type()->FindProperty("ColumnIndex");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Get(spec.Instance()).As<std::int32_t>(), 3);
    EXPECT_EQ(spec.Type()->FindProperty("Order")->Get(spec.Instance()).As<SortOrder>(),
        SortOrder::Descending);
}
