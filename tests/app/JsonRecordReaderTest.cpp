// The generic JSON reader: field kinds, missing and unknown members, wrong member types,
// raw JSON members, and documents it cannot read.
#include "app/JsonRecordReader.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// Hour and minute default to 0. The tests compare parsed dates with these values, so a time given
// with an offset must match its UTC parts.
tk::DateTime At(int year, int month, int day, int hour = 0, int minute = 0)
{
    return tk::DateTime::FromParts(year, month, day, hour, minute);
}

TEST(JsonRecordReader, ReadsEveryFieldKindAndOptionalDates)
{
    // The second record tests both ways a member can be absent: OptionalDate1 is an explicit null
    // and OptionalDate2 is missing. Both must leave the optional empty.
    const auto records = JsonRecordReader::Read<StatusRecord>(R"([
            {"Text1":"MAN104","Text2":"Aisha Khan","Text3":"DD0123456789","Text4":"27 Oldham Road, M4 5DL",
             "OptionalDate1":"2024-05-14T07:45:00Z","ValueText":"24.50","OptionalDate2":"2024-05-14T10:05:00+01:00",
             "StatusCode":"Delivered"},
            {"Text1":"MAN","OptionalDate1":null,"StatusCode":"At depot"}
        ])");
    ASSERT_EQ(records.size(), 2U);
    const StatusRecord& delivered = *records[0];
    EXPECT_EQ(delivered.Text1, "MAN104");
    EXPECT_EQ(delivered.Text3, "DD0123456789");
    EXPECT_EQ(delivered.ValueText, "24.50");
    EXPECT_EQ(delivered.OptionalDate1, At(2024, 5, 14, 7, 45));
    // 10:05 at +01:00 is 09:05 UTC, so the reader applies the offset rather than keeping the local
    // clock time.
    EXPECT_EQ(delivered.OptionalDate2, At(2024, 5, 14, 9, 5));
    EXPECT_EQ(delivered.StatusCode, "Delivered");
    const StatusRecord& atDepot = *records[1];
    EXPECT_FALSE(atDepot.OptionalDate1.has_value());
    EXPECT_FALSE(atDepot.OptionalDate2.has_value());
    EXPECT_FALSE(atDepot.Text2.has_value());

    // 2147483647 is the largest 32-bit int and must still be accepted. The integer 3 must be read
    // into the double Real1 as 3.0.
    const auto summaries = JsonRecordReader::Read<SummaryRecord>(
        R"([{"Number1":-7,"Number2":2147483647,"Real1":0.5},{"Real1":3}])");
    ASSERT_EQ(summaries.size(), 2U);
    EXPECT_EQ(summaries[0]->Number1, -7);
    EXPECT_EQ(summaries[0]->Number2, 2147483647);
    EXPECT_DOUBLE_EQ(summaries[0]->Real1, 0.5);
    EXPECT_DOUBLE_EQ(summaries[1]->Real1, 3.0);
    // An empty object still gives a record, with Flag1 left false.
    const auto flags = JsonRecordReader::Read<FlagRecord>(R"([{"Flag1":true},{}])");
    ASSERT_EQ(flags.size(), 2U);
    EXPECT_TRUE(flags[0]->Flag1);
    EXPECT_FALSE(flags[1]->Flag1);
}

TEST(JsonRecordReader, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored)
{
    // Route is unknown and nests arrays and objects, so the reader must skip the whole value.
    // Members may come in any order, and the empty object yields a record of defaults.
    const auto records = JsonRecordReader::Read<EntryRecord>(R"([
            {"Route":{"Stops":[1,2,{"deep":[[]]}]},"Text2":"DD1","Extra":"x","Number1":4,"Text1":"MAN"},
            {}
        ])");
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0]->Text1, "MAN");
    EXPECT_EQ(records[0]->Number1, 4);
    EXPECT_EQ(records[0]->Text2, "DD1");
    EXPECT_FALSE(records[1]->Text1.has_value());
    EXPECT_EQ(records[1]->Number1, 0);
    // A missing date keeps a default-constructed tk::DateTime.
    EXPECT_EQ(records[1]->Date1, tk::DateTime());
}

TEST(JsonRecordReader, TextIsUnescapedAndNamesAreMatchedAsWritten)
{
    const auto records = JsonRecordReader::Read<DetailRecord>(
        R"([{"Text1":"Caf\u00e9 \"Nord\"\n","Text2":"Zoë ✓","Text\u0033":"escaped name",)"
        R"("Text4":"first","Text4":"second"}])");
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0]->Text1, "Café \"Nord\"\n");
    EXPECT_EQ(records[0]->Text2, "Zoë ✓");
    EXPECT_FALSE(records[0]->Text3.has_value());
    EXPECT_EQ(records[0]->Text4, "first");
}

// A member of the wrong type is skipped: its field keeps the default, the rest of the
// record is read and the record stays in the list.
TEST(JsonRecordReader, WrongMemberTypesAreSkipped)
{
    struct Case {
        const char* Name;
        const char* Member;
    };
    // 2147483648 is one above the 32-bit maximum and -2147483649 one below the minimum. 2024-02-30
    // has the form of a date but no such day exists.
    const Case cases[] = {
        { "number as text", R"("Number1":"12")" },
        { "fraction for an integer", R"("Number1":1.5)" },
        { "integer above 32 bits", R"("Number1":2147483648)" },
        { "integer below 32 bits", R"("Number1":-2147483649)" },
        { "integer beyond 64 bits", R"("Number1":123456789012345678901234567890)" },
        { "boolean for a number", R"("Number1":true)" },
        { "object for a number", R"("Number1":{"n":1})" },
        { "number for text", R"("Text1":42)" },
        { "array for text", R"("Text1":["MAN"])" },
        { "text that is no date", R"("Date1":"yesterday")" },
        { "number for a date", R"("Date1":1715680800)" },
        { "impossible date", R"("Date1":"2024-02-30T10:00:00Z")" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // For the first case this builds [{"Number1":"12","Text2":"after"}]. Text2 after the bad
        // member shows that reading goes on past it.
        const std::string json = std::string("[{") + c.Member + R"(,"Text2":"after"}])";
        const auto records = JsonRecordReader::Read<EntryRecord>(json);
        ASSERT_EQ(records.size(), 1U);
        EXPECT_FALSE(records[0]->Text1.has_value());
        EXPECT_EQ(records[0]->Number1, 0);
        EXPECT_EQ(records[0]->Date1, tk::DateTime());
        EXPECT_EQ(records[0]->Text2, "after");
    }
    // A string "true" and a number 1 are not booleans. Both records are still kept.
    const auto flags = JsonRecordReader::Read<FlagRecord>(R"([{"Flag1":"true"},{"Flag1":1}])");
    ASSERT_EQ(flags.size(), 2U);
    EXPECT_FALSE(flags[0]->Flag1);
    // An unreadable optional date stays empty, and Number1 after it is still read.
    const auto dates
        = JsonRecordReader::Read<DatedEntryRecord>(R"([{"OptionalDate1":"soon","Number1":3}])");
    ASSERT_EQ(dates.size(), 1U);
    EXPECT_FALSE(dates[0]->OptionalDate1.has_value());
    EXPECT_EQ(dates[0]->Number1, 3);
}

TEST(JsonRecordReader, ItemMembersKeepTheirRawJson)
{
    // The spaces before the commas must not end up in the raw text, while the spaces inside a
    // value must.
    const auto records = JsonRecordReader::Read<SummaryRecord>(R"([{
            "Item1": {"code": "MAN", "routes": [101, 102]} ,
            "Item2": [1, "two", null],
            "Item3": "Kwame Mensah",
            "Item4": 12.5 ,
            "Item5": false,
            "Item6": null,
            "Number1": 10}])");
    ASSERT_EQ(records.size(), 1U);
    const SummaryRecord& summary = *records[0];
    EXPECT_EQ(summary.Item1, R"({"code": "MAN", "routes": [101, 102]})");
    EXPECT_EQ(summary.Item2, R"([1, "two", null])");
    // A string member keeps its quotes, because the raw JSON text is stored.
    EXPECT_EQ(summary.Item3, R"("Kwame Mensah")");
    EXPECT_EQ(summary.Item4, "12.5");
    EXPECT_EQ(summary.Item5, "false");
    // A JSON null gives no value, the same as the missing Item7.
    EXPECT_FALSE(summary.Item6.has_value());
    EXPECT_FALSE(summary.Item7.has_value());
    EXPECT_EQ(summary.Number1, 10);
}

TEST(JsonRecordReader, ElementsThatAreNotObjectsAreSkipped)
{
    // Only top-level objects become records. The object nested inside the array [2, {"Item1":"b"}]
    // is not taken.
    const auto records = JsonRecordReader::Read<HolderRecord>(
        R"([1, {"Item1":"a"}, [2, {"Item1":"b"}], "x", null, {"Item1":"c"}])");
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0]->Item1, R"("a")");
    EXPECT_EQ(records[1]->Item1, R"("c")");
}

TEST(JsonRecordReader, UnreadableDocumentsYieldAnEmptyList)
{
    // Covered: empty and blank text, top-level values that are not arrays, truncation, trailing
    // content, a missing colon, bad escapes, invalid or cut-off UTF-8, an HTML error page, and an
    // embedded NUL. The last string gives its length of 17, because a char pointer alone would end
    // at the NUL.
    const std::string cases[] = {
        "",
        "   \n",
        "null",
        "42",
        R"({"Text1":"MAN"})",
        "[",
        R"([{"Text1":"MAN"})",
        R"([{"Text1":"MAN"},)",
        R"([{"Text1":"MAN"}] [])",
        R"([{"Text1":"MAN"}] trailing)",
        R"([{"Text1":"MA)",
        R"([{"Text1" "MAN"}])",
        R"([{"Text1":"bad \q escape"}])",
        "[{\"Text1\":\"\xff\xfe\"}]",
        "[{\"Text1\":\"MAN\xc3\"}]",
        "<html><body>502 Bad Gateway</body></html>",
        std::string("[{\"Text1\":\"M\0N\"}]", 17),
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(JsonRecordReader::Read<DetailRecord>(json).empty());
    }
    // A well-formed empty array also gives an empty list.
    EXPECT_TRUE(JsonRecordReader::Read<DetailRecord>("[]").empty());
}

// Malformed JSON anywhere gives no records: inside members that are read, skipped for their
// type, unknown, repeated, nested in raw members, or in elements that are not objects.
// Every record kind reads each case, the raw-member kinds through their nested members too.
TEST(JsonRecordReader, Issue10_MalformedJsonAnywhereGivesNoRecords)
{
    // Many cases sit where no record kind reads them, such as unknown members, malformed literals
    // like tru or 01, and non-object elements. Refusing them means the reader checks the whole
    // document, not only the members it keeps.
    const std::string cases[] = {
        R"([{"Item1":{"":"":""}}}])",
        R"([{"Item1":{"a":1,"b"}}])",
        R"([{"Item1":{"a":[1,}]}}])",
        R"([{"Item1":[1 2]}])",
        R"([{"Item2":{"a":tru}}])",
        R"([{"Item3":nul}])",
        R"([{"Extra":tru,"Text1":"MAN"}])",
        R"([{"Extra":fals}])",
        R"([{"Extra":nulls}])",
        R"([{"Extra":01}])",
        R"([{"Extra":1.}])",
        R"([{"Extra":-}])",
        R"([{"Extra":1e}])",
        R"([{"Extra":.5}])",
        R"([{"Extra":+1}])",
        R"([{"Extra":"bad \q escape"}])",
        R"([{"Extra":"\u12"}])",
        R"([{"Extra":{"deep":[{"x":"\x"}]}}])",
        R"([{"bad \q":1}])",
        R"([{"Number1":"\q"}])",
        R"([{"Number1":1x}])",
        R"([{"Number1":--1}])",
        R"([{"Text1":12a}])",
        R"([{"Flag1":"\q"}])",
        R"([{"Date1":tru}])",
        R"([{"Text1":"a","Text1":"\q"}])",
        R"([tru, {"Text1":"MAN"}])",
        R"(["\q", {"Text1":"MAN"}])",
        R"([[1,2,], {"Text1":"MAN"}])",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(JsonRecordReader::Read<DetailRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<FlagRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<EntryRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<DatedEntryRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<TimedEntryRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<CountRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<HolderRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<SummaryRecord>(json).empty());
        EXPECT_TRUE(JsonRecordReader::Read<StatusRecord>(json).empty());
    }
}

// What the checks above must not refuse: well-formed values of every shape in unread places.
TEST(JsonRecordReader, Issue10_WellFormedUnreadMembersStillRead)
{
    const auto records = JsonRecordReader::Read<SummaryRecord>(R"([
            {"Extra":{"a":[true,false,null,-0.5e+3,"\u00e9\n",{}],"b":[]},"Real1":1e400,
             "Number1":123456789012345678901234567890,"Item1":{"k":[0,-1E-2]},"Item1":[],
             "Numb\u0065r2":4,"Number2":5},
            7, "text", [1, {"x":null}], null
        ])");
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0]->Item1, R"({"k":[0,-1E-2]})");
    EXPECT_EQ(records[0]->Number1, 0);
    EXPECT_EQ(records[0]->Number2, 5);
}

TEST(JsonRecordReader, EachRecordIsItsOwnObjectAndInPlaceReadingMatches)
{
    std::string json = R"([{"Text1":"MAN","Number1":1},{"Text1":"MAN","Number1":1}])";
    // Capacity for Padding more bytes beyond the text is reserved before ReadInPlace is called.
    // The same string is then given to Read for comparison.
    json.reserve(json.size() + JsonRecordReader::Padding);
    const auto inPlace = JsonRecordReader::ReadInPlace<TimedEntryRecord>(json);
    const auto copied = JsonRecordReader::Read<TimedEntryRecord>(json);
    ASSERT_EQ(inPlace.size(), 2U);
    ASSERT_EQ(copied.size(), 2U);
    // Two identical objects still yield two distinct record objects.
    EXPECT_NE(inPlace[0].get(), inPlace[1].get());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(inPlace[i]->Text1, copied[i]->Text1);
        EXPECT_EQ(inPlace[i]->Number1, copied[i]->Number1);
    }
}

} // namespace
} // namespace demo
