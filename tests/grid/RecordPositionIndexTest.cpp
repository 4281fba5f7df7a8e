#include <random>

#include <gtest/gtest.h>

#include "grid/RecordPositionIndex.h"
#include "toolkit/Color.h"

namespace {

struct Item {
    std::int32_t Id = 0;
};
BOOST_DESCRIBE_STRUCT(Item, (), (Id))

std::int32_t Scan(const tk::List& list, const tk::Value& item)
{
    return list.IndexOf(item);
}

} // namespace

TEST(RecordPositionIndex, FindsFirstPositionsLikeAScan)
{
    std::vector<std::shared_ptr<Item>> items;
    items.reserve(500);
    for (int i = 0; i < 500; ++i) {
        items.push_back(std::make_shared<Item>(Item { i }));
    }
    std::mt19937 random(7);
    auto list = std::make_shared<tk::List>();
    for (int i = 0; i < 3000; ++i) {
        switch (random() % 4) {
        case 0:
            list->Add(tk::Value(std::to_string(random() % 50)));
            break;
        case 1:
            list->Add(tk::Value(static_cast<std::int32_t>(random() % 50)));
            break;
        case 2:
            list->Add(tk::Value(tk::Color::FromRgba(static_cast<int>(random() % 3), 0, 0)));
            break;
        default:
            list->Add(tk::Value(items[random() % items.size()]));
        }
    }
    std::vector<tk::Value> probes(list->Items());
    probes.emplace_back(std::make_shared<Item>(Item { 1 }));
    probes.emplace_back("absent");
    probes.emplace_back();

    // Lookups in any order, with and without (right or wrong) hints, agree with a scan.
    grid::RecordPositionIndex index;
    index.Reset(list);
    std::shuffle(probes.begin(), probes.end(), random);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        std::int32_t expected = Scan(*list, probes[i]);
        std::int32_t found = i % 2 == 0 ? index.IndexOf(probes[i]) : index.IndexOf(probes[i], i);
        ASSERT_EQ(found, expected) << i;
    }
    EXPECT_GT(index.HeapBytes(), 0U);
}

TEST(RecordPositionIndex, HintedLookupsFillBlocksLikeAScan)
{
    // A hinted lookup indexes every position up to its hint at once: jumps of a few positions
    // and of several blocks, across blocks of 64, in a list full of repeats.
    std::vector<std::shared_ptr<Item>> items;
    items.reserve(300);
    for (int i = 0; i < 300; ++i) {
        items.push_back(std::make_shared<Item>(Item { i }));
    }
    std::mt19937 random(3);
    auto list = std::make_shared<tk::List>();
    for (int i = 0; i < 1000; ++i) {
        if (random() % 3 == 0) {
            list->Add(tk::Value(static_cast<std::int32_t>(random() % 40)));
        } else {
            list->Add(tk::Value(items[random() % items.size()]));
        }
    }
    grid::RecordPositionIndex index(64);
    index.Reset(list);
    for (std::size_t hint : { 0, 3, 20, 21, 63, 64, 65, 300, 301, 999 }) {
        ASSERT_EQ(index.IndexOf(list->Items()[hint], hint), Scan(*list, list->Items()[hint]))
            << hint;
    }
    for (std::size_t position = 0; position < list->Count(); ++position) {
        ASSERT_EQ(index.IndexOf(list->Items()[position]), Scan(*list, list->Items()[position]))
            << position;
    }
}

TEST(RecordPositionIndex, HintsAndReplacedLists)
{
    auto a = std::make_shared<Item>(Item { 1 });
    auto b = std::make_shared<Item>(Item { 2 });
    auto list = std::make_shared<tk::List>(
        std::initializer_list<tk::Value> { tk::Value(b), tk::Value(a), tk::Value(b) });
    grid::RecordPositionIndex index;
    EXPECT_EQ(index.IndexOf(tk::Value(a)), -1) << "no list";
    index.Reset(list);
    EXPECT_EQ(index.IndexOf(tk::Value(b), 2), 0) << "the first position, not the hinted one";
    EXPECT_EQ(index.IndexOf(tk::Value(a), 0), 1) << "a wrong hint still finds it";
    EXPECT_EQ(index.IndexOf(tk::Value(a), 99), 1);
    // A list changed in place is indexed again.
    list->Insert(0, tk::Value(a));
    EXPECT_EQ(index.IndexOf(tk::Value(a)), 0);
    EXPECT_EQ(index.IndexOf(tk::Value(b)), 1);
    index.Reset(nullptr);
    EXPECT_FALSE(index.Contains(tk::Value(a)));
}

TEST(RecordPositionIndex, DistinctListsAnswerHintsUntilAnItemIsAdded)
{
    std::vector<tk::Value> items;
    items.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        items.emplace_back(std::make_shared<Item>(Item { i }));
    }
    auto list = std::make_shared<tk::List>(items);
    grid::RecordPositionIndex index;
    index.Reset(list);
    index.SetDistinct();
    EXPECT_EQ(index.IndexOf(items[900], 900), 900);
    EXPECT_EQ(index.IndexOf(items[950]), 950);
    EXPECT_EQ(index.HeapBytes(), 0U) << "a right hint is the answer, one item is scanned for";
    EXPECT_EQ(index.IndexOf(items[900], 3), 900) << "a wrong hint still finds it";

    // A removal keeps the rest distinct, and so does a new item; a copy of an earlier item
    // is found at its first position, and the others still by their hints.
    list->RemoveAt(0);
    index.Changed(0, std::span(items.data(), 1), 0);
    EXPECT_EQ(index.IndexOf(items[900], 899), 899);
    tk::Value fresh(std::make_shared<Item>(Item { -1 }));
    list->Insert(10, fresh);
    index.Changed(10, {}, 1);
    EXPECT_EQ(index.IndexOf(fresh, 10), 10);
    list->Insert(20, items[500]);
    index.Changed(20, {}, 1);
    EXPECT_EQ(index.IndexOf(items[500], 501), 20) << "the copy before it comes first";
    EXPECT_EQ(index.IndexOf(items[600], 601), 601);
    EXPECT_EQ(index.IndexOf(items[950]), 951);
    std::size_t bytes = index.HeapBytes();
    EXPECT_EQ(index.IndexOf(items[900], 901), 901);
    EXPECT_EQ(index.HeapBytes(), bytes) << "still answered by the hint";
    // Past a few thousand additions the list is not known distinct any more, and their hashes
    // are let go.
    for (int i = 0; i < 5000; ++i) {
        list->Add(items[0]);
        index.Changed(list->Count() - 1, {}, 1);
    }
    EXPECT_LT(index.HeapBytes(), bytes + 4000 * sizeof(std::uint32_t));
    list->Insert(0, items[999]);
    index.Changed(0, {}, 1);
    EXPECT_EQ(index.IndexOf(items[999], 1001), 0);
    // A new list starts unknown again.
    index.SetDistinct();
    index.Reset(std::make_shared<tk::List>(std::vector<tk::Value> { items[1], items[1] }));
    EXPECT_EQ(index.IndexOf(items[1], 1), 0);
}

TEST(RecordPositionIndex, FollowsReportedChangesLikeAScan)
{
    // A list of distinct records in blocks of 300 positions, partly indexed, changed at
    // random places and often near the front (so that a block outgrows its size and splits);
    // late steps insert records that are there already, which the index follows too.
    std::vector<std::shared_ptr<Item>> pool;
    pool.reserve(8000);
    for (int i = 0; i < 8000; ++i) {
        pool.push_back(std::make_shared<Item>(Item { i }));
    }
    std::mt19937 random(11);
    auto list = std::make_shared<tk::List>();
    for (int i = 0; i < 2000; ++i) {
        list->Add(tk::Value(pool[static_cast<std::size_t>(i)]));
    }
    std::size_t next = 2000;
    grid::RecordPositionIndex index(300);
    index.Reset(list);
    ASSERT_EQ(index.IndexOf(list->Items()[700]), 700) << "indexes the first 701 positions";
    for (int step = 0; step < 2300; ++step) {
        // The first steps all insert near the front.
        bool front = step < 800;
        std::size_t at = front ? random() % 40 : random() % list->Count();
        std::vector<tk::Value> removed;
        std::size_t added = 0;
        switch (front ? 0 : random() % 3) {
        case 0: {
            // Late steps often copy a record from nearby, mostly into the same block.
            bool repeat = step > 1600 && random() % 3 == 0;
            list->Insert(at,
                repeat
                    ? list->Items()[std::min<std::size_t>(at + random() % 100, list->Count() - 1)]
                    : tk::Value(pool[next++]));
            added = 1;
            break;
        }
        case 1:
            removed.push_back(list->Items()[at]);
            list->RemoveAt(at);
            break;
        default:
            removed.push_back(list->Items()[at]);
            list->Set(at, tk::Value(pool[next++]));
            added = 1;
        }
        index.Changed(at, removed, added);
        for (int probe = 0; probe < 3; ++probe) {
            const tk::Value& item = list->Items()[random() % list->Count()];
            ASSERT_EQ(index.IndexOf(item), Scan(*list, item)) << "step " << step;
        }
        ASSERT_EQ(index.IndexOf(removed.empty() ? tk::Value() : removed[0]),
            removed.empty() ? -1 : Scan(*list, removed[0]))
            << "step " << step;
    }
}
