// What the tests of the SQL paged sources share: the record, the rows as the test knows them,
// the same rows ordered and filtered in memory, and the table of paging cases every engine
// must answer as the in-memory order does.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/describe/class.hpp>
#include <gtest/gtest.h>

#include "grid/PagedRecordSource.h"

namespace sqltest {

struct Citizen {
    std::optional<std::string> Name;
    std::int32_t Age = 0;
    std::optional<std::string> City;
    double Height = 0;
};
BOOST_DESCRIBE_STRUCT(Citizen, (), (Name, Age, City, Height))

/// A row as the tests know it: its rowid and the record's values.
struct Row {
    std::int64_t Id;
    std::optional<std::string> Name;
    std::int32_t Age;
    std::optional<std::string> City;
};

/// The keys of the rows `query` matches, in its order, sorted here (null smallest, the key
/// breaking ties in the direction of the last sort key).
inline std::vector<std::int64_t> Expected(
    const std::vector<Row>& all, const grid::PagedQuery& query)
{
    std::vector<Row> rows;
    for (const auto& row : all) {
        auto contains = [&](const std::optional<std::string>& text) {
            if (!text) {
                return false;
            }
            auto lower = [](std::string s) {
                std::transform(s.begin(), s.end(), s.begin(), ::tolower);
                return s;
            };
            return lower(*text).find(lower(query.Filter)) != std::string::npos;
        };
        if (query.Filter.empty() || contains(row.Name) || contains(row.City)) {
            rows.push_back(row);
        }
    }
    auto compare = [&](const Row& a, const Row& b) {
        for (const auto& key : query.Sort) {
            int order = 0;
            if (key.Member == "Age" || key.Member == "Id") {
                auto x = key.Member == "Age" ? a.Age : a.Id;
                auto y = key.Member == "Age" ? b.Age : b.Id;
                order = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                const auto& x = key.Member == "Name" ? a.Name : a.City;
                const auto& y = key.Member == "Name" ? b.Name : b.City;
                order = x == y ? 0 : (x < y ? -1 : 1); // nullopt is smallest
            }
            if (order != 0) {
                return key.Descending ? order > 0 : order < 0;
            }
        }
        // The row id runs the way the last key does.
        bool descending = !query.Sort.empty() && query.Sort.back().Descending;
        return descending ? a.Id > b.Id : a.Id < b.Id;
    };
    std::sort(rows.begin(), rows.end(), compare);
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) {
        ids.push_back(row.Id);
    }
    return ids;
}

inline std::vector<std::int64_t> Keys(const std::vector<grid::PagedRow>& rows)
{
    std::vector<std::int64_t> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows) {
        keys.push_back(row.Key);
    }
    return keys;
}

/// Fetches blocks of every case from a source made by `open` and compares them with the
/// order made in memory from `all`.
template <class Open> void CheckPagingCases(const std::vector<Row>& all, Open open)
{
    using Sort = std::vector<grid::PagedSortKey>;
    struct Case {
        const char* Name;
        grid::PagedQuery Query;
    };
    const Case cases[] = {
        { "table order", { {}, "" } },
        { "age ascending", { Sort { { "Age", false } }, "" } },
        { "age descending", { Sort { { "Age", true } }, "" } },
        { "name with nulls", { Sort { { "Name", false } }, "" } },
        { "name descending with nulls", { Sort { { "Name", true } }, "" } },
        { "city up, age down", { Sort { { "City", false }, { "Age", true } }, "" } },
        { "name down, city up", { Sort { { "Name", true }, { "City", false } }, "" } },
        { "filter with wildcards taken literally", { Sort { { "Age", false } }, "0%_t" } },
        { "filter on any text member", { Sort { { "City", true } }, "N4" } },
    };
    // Blocks read in the order a user reaches them: the start, onwards, a jump to the end,
    // backwards from there, a jump to the middle and its neighbours, one past the end.
    const std::vector<std::pair<std::size_t, std::size_t>> blocks
        = { { 0, 64 }, { 64, 64 }, { 128, 64 }, { 960, 64 }, { 896, 64 }, { 832, 64 }, { 480, 64 },
              { 544, 64 }, { 416, 64 }, { 1000, 64 }, { 990, 64 } };
    for (const auto& c : cases) {
        auto source = open();
        auto expected = Expected(all, c.Query);
        ASSERT_EQ(source->CountRows(c.Query), expected.size()) << c.Name;
        for (auto [first, count] : blocks) {
            auto rows = source->FetchRows(c.Query, first, count);
            std::vector<std::int64_t> want;
            for (std::size_t i = first; i < std::min(first + count, expected.size()); ++i) {
                want.push_back(expected[i]);
            }
            EXPECT_EQ(Keys(rows), want) << c.Name << ", rows from " << first;
        }
    }
}

/// The last rows read back from the end before the rows are counted (the nearest rows read
/// before as the start), then after: each block is the end of the order, last row first.
/// Unfiltered, the source estimates `estimate` rows; it does not estimate a filter's.
template <class Open>
void CheckLastRows(const std::vector<Row>& all, Open open, std::size_t estimate)
{
    using Sort = std::vector<grid::PagedSortKey>;
    const grid::PagedQuery queries[] = {
        { {}, "" },
        { Sort { { "Age", true } }, "" },
        { Sort { { "City", false }, { "Age", true } }, "" },
        { Sort { { "Name", false } }, "N4" },
    };
    for (const auto& query : queries) {
        auto source = open();
        auto expected = Expected(all, query);
        std::reverse(expected.begin(), expected.end());
        auto check = [&](std::size_t fromEnd, std::size_t count, const char* when) {
            std::vector<std::int64_t> want;
            for (std::size_t i = fromEnd; i < std::min(fromEnd + count, expected.size()); ++i) {
                want.push_back(expected[i]);
            }
            EXPECT_EQ(Keys(source->FetchLastRows(query, fromEnd, count)), want)
                << query.Filter << ", " << query.Sort.size() << " keys, " << fromEnd << " " << when;
        };
        EXPECT_EQ(source->EstimateRows(query),
            query.Filter.empty() ? std::optional<std::size_t>(estimate) : std::nullopt);
        for (std::size_t fromEnd : { 0U, 64U, 128U, 500U, 436U, 990U, 2000U }) {
            check(fromEnd, 64, "before the count");
        }
        ASSERT_EQ(source->CountRows(query), expected.size());
        EXPECT_EQ(source->EstimateRows(query), expected.size());
        for (std::size_t fromEnd :
            { std::size_t { 0 }, std::size_t { 300 }, expected.size() - 10 }) {
            check(fromEnd, 64, "after the count");
        }
    }
}

/// Jumps far from every known row, in a source sampling every `stride` rows, return the rows
/// of the order. In the key's own order with no gap between the keys (`denseKeys`), no row is
/// skipped; in any other, once a walk from an end has passed a place, a jump there skips under
/// a stride.
/// `keyMember`: the record has the key as its member "Id", so it can be ordered by it.
template <class Open>
void CheckDeepJumps(const std::vector<Row>& all, Open open, bool denseKeys, bool keyMember)
{
    using Sort = std::vector<grid::PagedSortKey>;
    constexpr std::size_t stride = 64;
    struct Case {
        const char* Name;
        grid::PagedQuery Query;
        bool ByKey;
    };
    std::vector<Case> cases = {
        { "table order", { {}, "" }, true },
        { "age ascending", { Sort { { "Age", false } }, "" }, false },
        { "name descending with nulls", { Sort { { "Name", true } }, "" }, false },
        { "city up, age down", { Sort { { "City", false }, { "Age", true } }, "" }, false },
        { "table order, filtered", { {}, "N" }, false },
    };
    if (keyMember) {
        cases.push_back({ "key descending", { Sort { { "Id", true } }, "" }, true });
    }
    for (const auto& c : cases) {
        auto source = open();
        source->SetSampleStride(stride);
        auto expected = Expected(all, c.Query);
        ASSERT_EQ(source->CountRows(c.Query), expected.size()) << c.Name;
        auto check = [&](std::size_t first, std::size_t count) {
            auto rows = source->FetchRows(c.Query, first, count);
            std::vector<std::int64_t> want(expected.begin() + static_cast<std::ptrdiff_t>(first),
                expected.begin()
                    + static_cast<std::ptrdiff_t>(std::min(first + count, expected.size())));
            EXPECT_EQ(Keys(rows), want) << c.Name << ", rows from " << first;
        };
        ASSERT_GT(expected.size(), 400U) << c.Name;
        std::size_t size = expected.size();
        std::size_t middle = size / 2;
        // The middle (nearer the end by its rows: a walk back from the end), the end, a fifth
        // in (a walk from the start), then places the walks have passed.
        check(middle, 20);
        check(size - 15, 20);
        check(size / 5, 20);
        auto skipped = source->SkippedRows();
        for (std::size_t first : { size / 10, size / 5 - 70, middle + middle / 3, size - 100 }) {
            check(first, 20);
        }
        if (c.ByKey && denseKeys) {
            EXPECT_EQ(source->SkippedRows(), 0U) << c.Name;
        } else {
            EXPECT_LT(source->SkippedRows() - skipped, 4 * stride) << c.Name;
        }
    }
}

/// The steps of a grid that showed the last rows and is then ordered by a text of few values
/// (long runs of ties, which the row key breaks) and scrolled to the top: one source reads the
/// end of the table order before and after the count, then the ends of the new order, each
/// block the order made in memory.
template <class Open> void CheckOrderAfterTheEnd(const std::vector<Row>& all, Open open)
{
    using Sort = std::vector<grid::PagedSortKey>;
    auto source = open();
    auto expect = [&](const grid::PagedQuery& query, std::size_t first, std::size_t count,
                      bool fromEnd, const char* step) {
        auto expected = Expected(all, query);
        if (fromEnd) {
            std::reverse(expected.begin(), expected.end());
        }
        std::vector<std::int64_t> want(expected.begin() + static_cast<std::ptrdiff_t>(first),
            expected.begin()
                + static_cast<std::ptrdiff_t>(std::min(first + count, expected.size())));
        auto rows = fromEnd ? source->FetchLastRows(query, first, count)
                            : source->FetchRows(query, first, count);
        EXPECT_EQ(Keys(rows), want) << step << ", " << query.Sort.size() << " keys, rows from "
                                    << first << (fromEnd ? " back from the end" : "");
    };
    const grid::PagedQuery tableOrder;
    expect(tableOrder, 0, 64, true, "the end before the count");
    ASSERT_EQ(source->CountRows(tableOrder), all.size());
    expect(tableOrder, all.size() - 64, 64, false, "the end after the count");
    for (const auto& sort : { Sort { { "City", false } },
             Sort { { "City", false }, { "Age", true } }, Sort { { "City", true } } }) {
        const grid::PagedQuery query { sort, "" };
        // The rows still in view at the end are asked for first, then the top.
        expect(query, 0, 64, true, "the end in the new order");
        expect(query, 0, 64, false, "the top in the new order");
        expect(query, 64, 64, false, "the next block");
        expect(query, all.size() / 2, 64, false, "the middle");
    }
}

} // namespace sqltest
