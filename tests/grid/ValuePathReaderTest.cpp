/*
 * Reads values out of the sample account by paths that join member names with dots and indexes in
 * brackets, as in Owner.Boss.Name or Cells[1][2]. Each path is read twice, once by the static
 * reader and once by a compiled ValuePath, and the two must agree. A missing member, an empty
 * record or a malformed path reads as an empty value, and so does an index into a value without an
 * indexer. Errors that an indexer throws reach the caller.
 */
#include <gtest/gtest.h>

#include "grid/ValuePath.h"
#include "grid/ValuePathReader.h"
#include "tests/grid/ValuePathSamples.h"

using grid::ValuePathReader;

using grid::samples::Account;
using grid::samples::MakeAccount;

TEST(ValuePathReader, ReadsPropertiesNestedPropertiesAndIndexes)
{
    tk::Value account = MakeAccount();
    struct Case {
        const char* Path;
        tk::Value Expected;
    };
    for (const auto& c : {
             Case { "Name", tk::Value("Acme") },
             Case { "Amount", tk::Value(42) },
             Case { "Owner.Name", tk::Value("Bob") },
             Case { "Owner.Boss.Name", tk::Value("Ada") },
             Case { "Items[0]", tk::Value(10) },
             Case { "Items[2]", tk::Value(30) },
             Case { "Tags[colour]", tk::Value("red") },
             Case { "Cells[0]", tk::Value("a") },
             Case { "Cells[1][2]", tk::Value(9) },
             Case { "Cells[1].Count", tk::Value(3) },
         }) {
        EXPECT_EQ(ValuePathReader::ReadPath(account, c.Path), c.Expected) << c.Path;
        // The compiled path reads the same, also on a second record of the same type.
        grid::ValuePath compiled(c.Path);
        EXPECT_EQ(compiled.Read(account), c.Expected) << c.Path;
        // MakeAccount builds a new record on each call, so the compiled path must not depend on
        // the record it read first.
        EXPECT_EQ(compiled.Read(MakeAccount()), c.Expected) << c.Path;
    }
}

TEST(ValuePathReader, MissingMembersAndMalformedPathsReadNothing)
{
    tk::Value account = MakeAccount();
    auto noOwner = std::make_shared<Account>();
    // "name" misses because member names are matched with their case, and Chief has no Boss, so
    // Owner.Boss.Boss.Name reads nothing.
    for (const char* path : { "Missing", "name", "Owner.Missing", "Owner.Boss.Boss.Name", "[0]", "",
             ".", "Name.", " Name", "Amount]x", "Owner..Name" }) {
        EXPECT_TRUE(ValuePathReader::ReadPath(account, path).IsEmpty()) << path;
    }
    // The owner pointer is null here, so the path stops there and reads nothing.
    EXPECT_TRUE(ValuePathReader::ReadPath(tk::Value(noOwner), "Owner.Name").IsEmpty());
    EXPECT_TRUE(ValuePathReader::ReadPath(tk::Value(), "Name").IsEmpty());
    // A value without an indexer has nothing at any index.
    EXPECT_TRUE(ValuePathReader::ReadPath(account, "Name[0]").IsEmpty());
}

TEST(ValuePathReader, IndexerErrorsReachTheCaller)
{
    tk::Value account = MakeAccount();
    // Items holds three numbers, so index 5 is out of range, "x" is not a number, and Tags has no
    // "size" key.
    EXPECT_THROW(ValuePathReader::ReadPath(account, "Items[5]"), tk::IndexOutOfRangeError);
    EXPECT_THROW(ValuePathReader::ReadPath(account, "Items[x]"), tk::ArgumentError);
    EXPECT_THROW(ValuePathReader::ReadPath(account, "Tags[size]"), tk::KeyNotFoundError);
    EXPECT_THROW(grid::ValuePath("Items[x]").Read(account), tk::ArgumentError);
}

TEST(ValuePathReader, ReadPropertyAndReadIndexedDirectly)
{
    tk::Value account = MakeAccount();
    EXPECT_EQ(ValuePathReader::ReadProperty(account, "Amount"), tk::Value(42));
    EXPECT_TRUE(ValuePathReader::ReadProperty(account, "Nope").IsEmpty());
    EXPECT_TRUE(ValuePathReader::ReadProperty(tk::Value(), "Amount").IsEmpty());
    tk::Value items = ValuePathReader::ReadProperty(account, "Items");
    // ReadIndexed takes the index as text, so "1" picks the second item, 20.
    EXPECT_EQ(ValuePathReader::ReadIndexed(items, "1"), tk::Value(20));
    EXPECT_TRUE(ValuePathReader::ReadIndexed(account, "1").IsEmpty());
    EXPECT_TRUE(ValuePathReader::ReadIndexed(tk::Value(), "1").IsEmpty());
    tk::Value tags = ValuePathReader::ReadProperty(account, "Tags");
    EXPECT_EQ(ValuePathReader::ReadIndexed(tags, "colour"), tk::Value("red"));
}
