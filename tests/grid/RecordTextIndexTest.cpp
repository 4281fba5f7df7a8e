// The quick filter's cell texts: members read in place must read exactly as the grid's cells
// show them, for every member type and for lists that mix record types.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GridTestSupport.h"
#include "grid/RecordTextIndex.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Label.h"

using namespace gridtest;
using grid::RecordTextIndex;

namespace {

struct Reading {
    std::string Label;
    std::int32_t Count = 0;
    std::int64_t Total = 0;
    double Weight = 0;
    std::optional<double> Spare;
    std::optional<std::string> Note;
};
BOOST_DESCRIBE_STRUCT(Reading, (), (Label, Count, Total, Weight, Spare, Note))

// A record of another type whose "Weight" is text.
struct Tag {
    std::string Label;
    std::string Weight;
};
BOOST_DESCRIBE_STRUCT(Tag, (), (Label, Weight))

std::shared_ptr<grid::ColumnList> ReadingColumns()
{
    auto columns = std::make_shared<grid::ColumnList>();
    for (const char* path : { "Label", "Count", "Total", "Weight", "Spare", "Note" }) {
        columns->Add(tk::Value(MakeColumn(path, std::string(path))));
    }
    return columns;
}

class RecordTextIndexTest : public HeadlessTest {
protected:
    /// What the grid's cells show for each record, folded and joined as the index keeps them.
    static std::vector<std::string> ShownTexts(const std::vector<tk::Value>& records)
    {
        auto grid = std::make_shared<grid::RecordGrid>();
        grid->SetColumns(ReadingColumns());
        grid->SetRecordSource(tk::Value(std::make_shared<tk::List>(records)));
        LayOut(*grid, 1200, 40 * static_cast<double>(records.size()) + 400);
        std::vector<std::string> shown;
        for (std::size_t row = 0; row < records.size(); ++row) {
            const auto& cells = Row(*grid, row).RowLayout()->Children().Views();
            std::string texts;
            for (const auto& cell : cells) {
                auto& label
                    = dynamic_cast<tk::Label&>(*dynamic_cast<tk::ContentView&>(*cell).Content());
                texts += RecordTextIndex::CellSeparator
                    + RecordTextIndex::FoldCase(label.Text().value_or(""));
            }
            shown.push_back(texts);
        }
        return shown;
    }

    static std::vector<std::string> IndexTexts(const std::vector<tk::Value>& records)
    {
        auto columns = ReadingColumns();
        RecordTextIndex index(columns.get());
        index.Build(tk::List(records), 1);
        std::vector<std::string> texts;
        for (std::uint32_t position = 0; position < records.size(); ++position) {
            texts.emplace_back(index.TextsOf(position));
        }
        return texts;
    }
};

/// Cell texts as the index keeps them: each after a separator.
std::string Cells(std::initializer_list<std::string_view> texts)
{
    std::string joined;
    for (auto text : texts) {
        joined += RecordTextIndex::CellSeparator;
        joined += text;
    }
    return joined;
}

tk::Value MakeReading(std::string label, std::int32_t count, std::int64_t total, double weight,
    std::optional<double> spare = {}, std::optional<std::string> note = {})
{
    return tk::Value(std::make_shared<Reading>(
        Reading { std::move(label), count, total, weight, spare, std::move(note) }));
}

} // namespace

TEST_F(RecordTextIndexTest, MembersReadInPlaceReadAsTheCellsShowThem)
{
    using Limits32 = std::numeric_limits<std::int32_t>;
    using Limits64 = std::numeric_limits<std::int64_t>;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Numbers where shortest and fixed/exponent forms part ways, and the limits of each type.
    std::vector<tk::Value> records {
        MakeReading("Plain", 0, 0, 0.0),
        MakeReading("MiXeD Ünïcode", -1, -1, -0.0, 0.1, "Note ABC"),
        MakeReading("", Limits32::min(), Limits64::min(), 1e5, 1e15, ""),
        MakeReading("x", Limits32::max(), Limits64::max(), 1e16, 1e-5),
        MakeReading("y", 7, 1234567890123, 123.0, -7.25),
        MakeReading("z", 8, 9, 1.5e300, 5e-324),
        MakeReading("w", 10, 11, infinity, -infinity),
        MakeReading("v", 12, 13, std::numeric_limits<double>::quiet_NaN(), 0.30000000000000004),
    };
    EXPECT_EQ(IndexTexts(records), ShownTexts(records));
    // Spelled out once, so that a change in both would still be seen.
    EXPECT_EQ(
        IndexTexts(records)[1], Cells({ "mixed Ünïcode", "-1", "-1", "-0", "0.1", "note abc" }));
}

TEST_F(RecordTextIndexTest, ListOfSeveralRecordTypesReadsEachByItsOwnMembers)
{
    std::vector<tk::Value> records {
        MakeReading("A", 1, 2, 2.5),
        tk::Value(std::make_shared<Tag>(Tag { "B", "HEAVY" })),
        tk::Value(),
        MakeReading("C", 3, 4, 4.0),
    };
    auto texts = IndexTexts(records);
    EXPECT_EQ(texts[0], Cells({ "a", "1", "2", "2.5", "", "" }));
    // Tag has no Count, Total, Spare or Note: those cells are empty.
    EXPECT_EQ(texts[1], Cells({ "b", "", "", "heavy", "", "" }));
    EXPECT_EQ(texts[2], "");
    EXPECT_EQ(texts[3], Cells({ "c", "3", "4", "4", "", "" }));
}
