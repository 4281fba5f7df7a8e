/*
 * Tests tk::Value, the type-erased holder for property values. It covers construction from
 * scalars, text and shared objects, typed reads, equality, exchange, ordering, and reflection over
 * described records. It also covers conversion from text to numbers, colours, thicknesses, grid
 * lengths, layout options, dates and enums. Address and Person are described with Boost.Describe,
 * so Value can reach their fields by name and index their vectors and maps. Edges has a
 * DescribesFlags overload and reads and writes as a set of flags; Sizes has none and does not.
 */
#include <gtest/gtest.h>

#include "toolkit/Color.h"
#include "toolkit/DateTime.h"
#include "toolkit/GridLength.h"
#include "toolkit/LayoutOptions.h"
#include "toolkit/List.h"
#include "toolkit/Thickness.h"
#include "toolkit/Value.h"

namespace {

struct Address {
    std::optional<std::string> City;
};
// Only the members listed here can be reached by name through the value's type.
BOOST_DESCRIBE_STRUCT(Address, (), (City))

struct Person {
    std::optional<std::string> Name;
    std::int32_t Age = 0;
    std::shared_ptr<Address> Home;
    std::vector<std::int32_t> Scores;
    std::map<std::string, std::string> Tags;
};
BOOST_DESCRIBE_STRUCT(Person, (), (Name, Age, Home, Scores, Tags))

enum class Edges { None = 0, Left = 1, Right = 2, Top = 4, Horizontal = 3 };
// Horizontal equals Left | Right (1 | 2 = 3), so it names a combination and also stands as a
// member of its own.
BOOST_DESCRIBE_ENUM(Edges, None, Left, Right, Top, Horizontal)
constexpr bool DescribesFlags(Edges)
{
    // Declared for Edges only. The tests show Edges values written as flag combinations and Sizes
    // values written as numbers.
    return true;
}

// No DescribesFlags overload: 3 is Small | Large in bits, but it is written as "3".
enum class Sizes { Small = 1, Large = 2 };
BOOST_DESCRIBE_ENUM(Sizes, Small, Large)

} // namespace

TEST(Value, EmptyAndScalarsRoundTrip)
{
    tk::Value empty;
    EXPECT_TRUE(empty.IsEmpty());
    // An empty value converts to empty text.
    EXPECT_EQ(empty.ToString(), "");
    EXPECT_EQ(tk::Value(42).As<std::int32_t>(), 42);
    EXPECT_EQ(tk::Value(2.5).As<double>(), 2.5);
    EXPECT_EQ(tk::Value("text").AsString(), "text");
    EXPECT_TRUE(tk::Value(true).As<bool>());
    // The test fixes the holder's size at 24 bytes, so any change to its layout fails here.
    EXPECT_EQ(sizeof(tk::Value), 24U);
}

TEST(Value, TypedReadOfWrongTypeThrowsInvalidCast)
{
    EXPECT_THROW(tk::Value(42).As<double>(), tk::InvalidCastError);
    EXPECT_THROW(tk::Value("x").As<std::int32_t>(), tk::InvalidCastError);
    // Reading a value type from an empty value throws, unlike the pointer and optional reads
    // below.
    EXPECT_THROW(tk::Value().As<std::int32_t>(), tk::InvalidCastError);
    // Reference types pass an empty value through.
    EXPECT_EQ(tk::Value().As<std::shared_ptr<tk::List>>(), nullptr);
    EXPECT_EQ(tk::Value().As<std::optional<std::string>>(), std::nullopt);
    // An empty value passes through to a null pointer, but a held int is still the wrong type.
    EXPECT_THROW(tk::Value(1).As<std::shared_ptr<tk::List>>(), tk::InvalidCastError);
}

TEST(Value, EqualityIsByValueForValuesAndByIdentityForObjects)
{
    EXPECT_EQ(tk::Value("a"), tk::Value(std::string("a")));
    // Equality needs the same type, so the int 1 and the double 1.0 differ.
    EXPECT_NE(tk::Value(1), tk::Value(1.0));
    auto list = std::make_shared<tk::List>();
    EXPECT_EQ(tk::Value(list), tk::Value(list));
    EXPECT_NE(tk::Value(list), tk::Value(std::make_shared<tk::List>()));
    auto a = std::make_shared<Person>();
    auto b = std::make_shared<Person>(*a);
    EXPECT_TRUE(tk::Value(a).SameObject(tk::Value(a)));
    // b is a copy of a with equal fields, yet the values differ because shared objects compare by
    // identity.
    EXPECT_FALSE(tk::Value(a) == tk::Value(b));
}

TEST(Value, ExchangeHandsBackTheOldContentAndKeepsSharedOwnershipRight)
{
    auto list = std::make_shared<tk::List>();
    tk::Value slot(list);
    // Exchange stores the new content and returns the old, which here is the list.
    tk::Value previous = slot.Exchange(tk::Value(7));
    EXPECT_EQ(previous.As<std::shared_ptr<tk::List>>(), list);
    EXPECT_EQ(slot.As<std::int32_t>(), 7);
    EXPECT_EQ(slot.Exchange(tk::Value(std::string("text"))).As<std::int32_t>(), 7);
    // Exchanging a value with itself returns its content and leaves it in place.
    EXPECT_EQ(slot.Exchange(slot).AsString(), "text") << "exchanging with itself";
    EXPECT_EQ(slot.AsString(), "text");
    // One count is the local list and the other is previous; the 2 shows that slot released its
    // reference at the first exchange.
    EXPECT_EQ(list.use_count(), 2) << "held here and by `previous`, nowhere else";
    // Exchanging in an empty value returns the held text and leaves slot empty.
    EXPECT_TRUE(slot.Exchange(tk::Value()).HasValue());
    EXPECT_TRUE(slot.IsEmpty());
}

TEST(Value, DefaultOrdering)
{
    struct Case {
        tk::Value A;
        tk::Value B;
        int Expected;
    };
    // Results are -1, 0 or 1. An empty value sorts before any other, and int and double compare by
    // value, so 2.5 against 2 gives 1.
    const Case cases[] = {
        { tk::Value(), tk::Value(1), -1 },
        { tk::Value(1), tk::Value(), 1 },
        { tk::Value(), tk::Value(), 0 },
        { tk::Value(2), tk::Value(10), -1 },
        { tk::Value(2.5), tk::Value(2), 1 },
        { tk::Value("apple"), tk::Value("banana"), -1 },
        { tk::Value(tk::DateTime::FromParts(2026, 1, 2)),
            tk::Value(tk::DateTime::FromParts(2025, 1, 2)), 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tk::Value::Compare(c.A, c.B), c.Expected)
            << c.A.ToString() << " vs " << c.B.ToString();
    }
    // Text and numbers have no shared order, so comparing "1" with 1 throws.
    EXPECT_THROW(tk::Value::Compare(tk::Value("1"), tk::Value(1)), tk::ArgumentError);
}

TEST(Value, DescribedRecordsExposePropertiesAndIndexers)
{
    auto person = std::make_shared<Person>();
    person->Name = "Ada";
    person->Age = 36;
    person->Scores = { 7, 9 };
    person->Tags = { { "team", "north" } };
    tk::Value value(person);
    // The type of a held Person exposes its described fields as properties, which are read from
    // Instance().
    const auto& type = *value.Type();
    EXPECT_EQ(type.FindProperty("Name")->Get(value.Instance()).AsString(), "Ada");
    EXPECT_EQ(type.FindProperty("Age")->Get(value.Instance()).As<std::int32_t>(), 36);
    // A null Home reads as an empty value.
    EXPECT_TRUE(type.FindProperty("Home")->Get(value.Instance()).IsEmpty());
    EXPECT_EQ(type.FindProperty("name"), nullptr) << "lookup is case-sensitive";

    auto scores = type.FindProperty("Scores")->Get(value.Instance());
    // Vectors get an indexer by position: index 1 gives 9, and index 5 lies past the two scores
    // and throws.
    EXPECT_EQ(scores.Type()->Indexer()->Get(scores.Instance(), tk::Value(1)).As<std::int32_t>(), 9);
    EXPECT_THROW(
        scores.Type()->Indexer()->Get(scores.Instance(), tk::Value(5)), tk::IndexOutOfRangeError);
    auto tags = type.FindProperty("Tags")->Get(value.Instance());
    // Maps get an indexer whose index type is string, and a missing key throws KeyNotFoundError.
    EXPECT_EQ(tags.Type()->Indexer()->IndexType, &tk::TypeOf<std::string>());
    EXPECT_EQ(tags.Type()->Indexer()->Get(tags.Instance(), tk::Value("team")).AsString(), "north");
    EXPECT_THROW(
        tags.Type()->Indexer()->Get(tags.Instance(), tk::Value("x")), tk::KeyNotFoundError);

    // Set takes a mutable instance pointer, so the cast reaches the same Person the test holds.
    type.FindProperty("Age")->Set(const_cast<void*>(value.Instance()), tk::Value(37));
    EXPECT_EQ(person->Age, 37);
}

TEST(ValueConversion, ConvertersFromText)
{
    EXPECT_EQ(tk::Color::Parse("Red"), tk::Color(1, 0, 0));
    // In the eight-digit form the first byte is alpha: 0x80 is 128, followed by FF 00 00 for red
    // 255.
    EXPECT_EQ(tk::Color::Parse("#80FF0000"), tk::Color::FromRgba(255, 0, 0, 128));
    // The three-digit form expands each digit, so #0F0 is full green.
    EXPECT_EQ(tk::Color::Parse("#0F0"), tk::Color(0, 1, 0));
    EXPECT_TRUE(tk::Color::Parse("Default").IsDefault());
    EXPECT_THROW(tk::Color::Parse("Reddish"), tk::ArgumentError);
    EXPECT_EQ(tk::Thickness::Parse("1,2,3,4"), tk::Thickness(1, 2, 3, 4));
    // One, two or four comma-separated parts are accepted, and three are refused.
    EXPECT_EQ(tk::Thickness::Parse("5"), tk::Thickness(5));
    EXPECT_EQ(tk::Thickness::Parse("5, 6"), tk::Thickness(5, 6));
    EXPECT_THROW(tk::Thickness::Parse("1,2,3"), tk::ArgumentError);
    EXPECT_EQ(tk::GridLength::Parse("Auto"), tk::GridLength::Auto());
    EXPECT_EQ(tk::GridLength::Parse("*"), tk::GridLength::Star());
    // A number before * weights the star, and a plain number is an absolute length that may not be
    // negative.
    EXPECT_EQ(tk::GridLength::Parse("2.5*"), tk::GridLength::Star(2.5));
    EXPECT_EQ(tk::GridLength::Parse("40"), tk::GridLength(40));
    EXPECT_THROW(tk::GridLength::Parse("-3"), tk::ArgumentError);
    EXPECT_EQ(tk::LayoutOptions::Parse("CenterAndExpand"), tk::LayoutOptions::CenterAndExpand);
    // The type-name prefix is accepted before the member name.
    EXPECT_EQ(tk::LayoutOptions::Parse("LayoutOptions.End"), tk::LayoutOptions::End);

    EXPECT_EQ(tk::Value("12").ConvertTo(tk::TypeOf<std::int32_t>())->As<std::int32_t>(), 12);
    // ConvertTo reports failure with an empty result instead of throwing. Non-numeric text and
    // 99999999999, which exceeds the int32 maximum of 2147483647, both give none.
    EXPECT_FALSE(tk::Value("twelve").ConvertTo(tk::TypeOf<std::int32_t>()));
    EXPECT_FALSE(tk::Value("99999999999").ConvertTo(tk::TypeOf<std::int32_t>()));
    EXPECT_EQ(tk::Value(3).ConvertTo(tk::TypeOf<double>())->As<double>(), 3.0);
    EXPECT_EQ(tk::Value(2.5).ConvertTo(tk::TypeOf<std::string>())->AsString(), "2.5");
    EXPECT_EQ(
        tk::Value("#FFFFFF").ConvertTo(tk::TypeOf<tk::Color>())->As<tk::Color>(), tk::Color::White);
}

TEST(ValueConversion, UnsetColourReadsZeroButDiffersFromZeroColour)
{
    auto unset = tk::Color::Default();
    EXPECT_EQ(unset.R(), 0);
    EXPECT_EQ(unset.A(), 0);
    EXPECT_TRUE(unset.IsDefault());
    // Default() reads as zero channels yet differs from Color(), so IsDefault, not the channels,
    // tells the two apart.
    EXPECT_NE(unset, tk::Color());
    EXPECT_EQ(unset, tk::Color::Default());
    // Alpha defaults to 255. The channels 128, 144 and 160 are 0x80, 0x90 and 0xA0, and alpha is
    // written first.
    EXPECT_EQ(tk::Color::FromRgba(128, 144, 160).ToString(), "#FF8090A0");
}

TEST(ValueConversion, DateTimeParsesIsoForms)
{
    EXPECT_EQ(tk::DateTime::Parse("2026-03-04")->ToString(), "2026-03-04 00:00:00");
    EXPECT_EQ(tk::DateTime::Parse("2026-03-04T10:20:30Z")->ToString(), "2026-03-04 10:20:30");
    // Offsets are applied to reach UTC: 10:20:30 at +02:00 is 08:20:30.
    EXPECT_EQ(tk::DateTime::Parse("2026-03-04T10:20:30+02:00")->ToString(), "2026-03-04 08:20:30");
    // Dates are checked against the calendar, so 30 February fails.
    EXPECT_FALSE(tk::DateTime::Parse("2026-02-30"));
    EXPECT_FALSE(tk::DateTime::Parse("yesterday"));
}

// Dates are formatted over the whole range they can be read in, years 0000 to 9999, with the
// calendar fields fmt's names need.
TEST(ValueConversion, Issue10_DatesFormatOverTheWholeReadableRange)
{
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // Covers both ends of the range and leap days. Offsets that land exactly on a boundary are
    // accepted: 22:59:59 at -01:00 becomes 23:59:59 on 9999-12-31. Fractional seconds are cut from
    // the text form, so .500 disappears.
    const Case cases[] = {
        { "2620-07-04", "2620-07-04 00:00:00" },
        { "1600-02-29T23:59:59Z", "1600-02-29 23:59:59" },
        { "0000-01-01", "0000-01-01 00:00:00" },
        { "9999-12-31T23:59:59Z", "9999-12-31 23:59:59" },
        { "9999-12-31T22:59:59-01:00", "9999-12-31 23:59:59" },
        { "0000-01-01T01:00:00+01:00", "0000-01-01 00:00:00" },
        { "1969-12-31T23:59:59.500Z", "1969-12-31 23:59:59" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto date = tk::DateTime::Parse(c.Text);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->ToString(), c.Expected);
    }
    // 2620 is a leap year, so 4 July is day 31+29+31+30+31+30+4 = 186.
    EXPECT_EQ(tk::DateTime::Parse("2620-07-04T18:05:00Z")->Format("{:%a %d %b %Y %H:%M, day %j}"),
        "Tue 04 Jul 2620 18:05, day 186");
    EXPECT_EQ(tk::DateTime::Parse("1024-01-01")->Format("{:%A}"), "Thursday");
}

// The range holds for the time a text names, after its offset: what is read can be written.
TEST(ValueConversion, Issue20_AnOffsetOrLeapSecondCannotCarryADateOutOfRange)
{
    // Each text falls just outside the range once converted. 23:59:59 at -00:01 is 00:00:59 in
    // year 10000, and 00:00:00 at +00:01 is 23:59 on the day before year 0000 begins. The leap
    // second 23:59:60 also rolls into year 10000.
    for (const char* text : { "9999-12-31T23:59:59-00:01", "9999-12-31T23:30:00-01:00",
             "9999-12-31T23:59:60Z", "0000-01-01T00:00:00+00:01", "0000-01-01T00:59:00+01:00" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(tk::DateTime::Parse(text));
    }
}

// A number takes one sign: two signs are a format error, never a value or an overflow.
TEST(ValueConversion, Issue10_NumbersWithTwoSignsAreRefused)
{
    // Every numeric parser, including those inside Thickness and GridLength, refuses a doubled
    // sign. This holds even when the digits would overflow, so the format error takes precedence
    // over OverflowError.
    for (const char* text : { "+-3", "+-0", "-+3", "++3", "--3", "+-99999999999", " +-3 " }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(tk::TypeOf<std::int32_t>().FromText(text), tk::ArgumentError);
        EXPECT_THROW(tk::TypeOf<std::int64_t>().FromText(text), tk::ArgumentError);
        EXPECT_THROW(tk::TypeOf<double>().FromText(text), tk::ArgumentError);
        EXPECT_THROW(tk::Thickness::Parse(text), tk::ArgumentError);
        EXPECT_THROW(tk::GridLength::Parse(std::string(text) + "*"), tk::ArgumentError);
    }
    EXPECT_EQ(tk::TypeOf<std::int32_t>().FromText("+3").As<std::int32_t>(), 3);
    // Spaces around a single sign and its number are trimmed.
    EXPECT_EQ(tk::TypeOf<std::int32_t>().FromText(" -3 ").As<std::int32_t>(), -3);
    EXPECT_EQ(tk::TypeOf<double>().FromText("+2.5").As<double>(), 2.5);
    EXPECT_EQ(tk::Thickness::Parse("+1,-2"), tk::Thickness(1, -2));
    // With one sign, a value out of int32 range is an overflow rather than a format error.
    EXPECT_THROW(tk::TypeOf<std::int32_t>().FromText("+99999999999"), tk::OverflowError);
}

// A combination of flags is written as its members' names and reads back; a member's own name
// wins over a combination, and a plain enum keeps the number for a value with no name.
TEST(ValueConversion, Issue10_FlagsEnumTextFormReadsBack)
{
    const auto& edges = tk::TypeOf<Edges>();
    struct Case {
        int Flags;
        const char* Text;
    };
    // 0 and 3 match members by their own names, and 5 is Left | Top. 7 takes Horizontal for the
    // low two bits and then Top. 8 matches no member and stays a number.
    for (const Case& c : { Case { 0, "None" }, Case { 3, "Horizontal" }, Case { 5, "Left, Top" },
             Case { 7, "Horizontal, Top" }, Case { 8, "8" } }) {
        const tk::Value value(static_cast<Edges>(c.Flags));
        EXPECT_EQ(value.ToString(), c.Text);
        EXPECT_EQ(edges.FromText(value.ToString()), value) << c.Text;
    }
    // Reading trims the spaces around each name and combines the members, so Top and Left give 5.
    EXPECT_EQ(edges.FromText(" Top ,Left").As<Edges>(), static_cast<Edges>(5));
    EXPECT_THROW(edges.FromText("Left, Bottom"), tk::ArgumentError);
    // An unknown name, or an empty part after a comma, is refused.
    EXPECT_THROW(edges.FromText("Left,"), tk::ArgumentError);
    EXPECT_EQ(tk::Value(static_cast<Sizes>(3)).ToString(), "3");
    // Without flags, 3 matches no member and is written as its number, and a comma list is
    // refused.
    EXPECT_THROW(tk::TypeOf<Sizes>().FromText("Small, Large"), tk::ArgumentError);
}
