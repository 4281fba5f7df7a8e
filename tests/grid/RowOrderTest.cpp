/*
 * Drives grid::RowOrder, a sequence of uint32 positions kept in blocks, through inserts, erases,
 * filtered erases and value shifts. After each edit it is compared with a plain std::vector given
 * the same edits. Small blocks make the scripted cases cross block edges and splits. Random
 * inserts into a sorted sequence also check PartitionPoint and Find against std::lower_bound and
 * std::find.
 */
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/RowOrder.h"

namespace {

// Blocks of four split at eight, so every case crosses block edges with a few positions.
constexpr std::size_t blockSize = 4;

struct Step {
    bool Insert; // false: erase
    std::size_t Row;
};

struct Case {
    std::string Name;
    std::size_t Initial; // positions 0..Initial-1 in order
    std::vector<Step> Steps;
};

// Reads the order through every access path it offers (Size, ToVector, At per row, ForEach), so a
// fault in one path is not hidden by another.
void ExpectSame(
    const grid::RowOrder& order, const std::vector<std::uint32_t>& model, const std::string& name)
{
    ASSERT_EQ(order.Size(), model.size()) << name;
    EXPECT_EQ(order.ToVector(), model) << name;
    for (std::size_t row = 0; row < model.size(); ++row) {
        ASSERT_EQ(order.At(row), model[row]) << name << " row " << row;
    }
    std::vector<std::uint32_t> visited;
    order.ForEach([&](std::uint32_t p) { visited.push_back(p); });
    EXPECT_EQ(visited, model) << name;
}

std::vector<std::uint32_t> Iota(std::size_t count)
{
    std::vector<std::uint32_t> positions(count);
    std::iota(positions.begin(), positions.end(), 0U);
    return positions;
}

} // namespace

TEST(RowOrder, InsertsAndErasesLikeAVector)
{
    const std::vector<Case> cases {
        { "insert into empty", 0, { { true, 0 } } },
        { "insert at front of first block", 4, { { true, 0 }, { true, 0 } } },
        { "insert at block edge", 8, { { true, 4 }, { true, 4 }, { true, 5 } } },
        { "insert at the end", 8, { { true, 8 }, { true, 9 } } },
        { "grow one block past its split", 3,
            { { true, 1 }, { true, 1 }, { true, 1 }, { true, 1 }, { true, 1 }, { true, 1 },
                { true, 1 } } },
        { "erase first row of a block", 12, { { false, 4 }, { false, 4 } } },
        { "erase last row of a block", 12, { { false, 3 }, { false, 6 } } },
        { "erase a whole block", 12, { { false, 4 }, { false, 4 }, { false, 4 }, { false, 4 } } },
        { "erase the last row", 9, { { false, 8 }, { false, 7 } } },
        { "erase down to empty then insert", 2, { { false, 0 }, { false, 0 }, { true, 0 } } },
        { "mix at the edges", 16,
            { { true, 8 }, { false, 3 }, { true, 4 }, { false, 16 }, { true, 0 }, { false, 0 },
                { true, 16 } } },
    };
    for (const auto& c : cases) {
        grid::RowOrder order(blockSize);
        auto model = Iota(c.Initial);
        order.Assign(model);
        // Inserted values start at 1000, above every initial position, so each inserted value is
        // distinct and a misplaced one shows up in the comparison.
        auto next = static_cast<std::uint32_t>(1000);
        for (const auto& step : c.Steps) {
            if (step.Insert) {
                order.Insert(step.Row, next);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(step.Row), next);
                ++next;
            } else {
                order.Erase(step.Row);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(step.Row));
            }
            ExpectSame(order, model, c.Name);
        }
    }
}

TEST(RowOrder, RandomEditsMatchAVectorAndSearchesFindTheSameRows)
{
    std::mt19937 random(11);
    grid::RowOrder order(blockSize);
    std::vector<std::uint32_t> model;
    // Kept sorted, so PartitionPoint and Find have one right answer to check against.
    for (std::uint32_t value = 0; value < 600; ++value) {
        auto key = static_cast<std::uint32_t>(random() % 300);
        // Each value goes in at its lower bound and erases never reorder, so the model stays
        // sorted and the partition point of p < key must equal std::lower_bound.
        auto row = order.PartitionPoint([&](std::uint32_t p) { return p < key; });
        ASSERT_EQ(row,
            static_cast<std::size_t>(
                std::lower_bound(model.begin(), model.end(), key) - model.begin()));
        order.Insert(row, key);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(row), key);
        if (random() % 3 == 0) {
            auto drop = static_cast<std::size_t>(random() % model.size());
            order.Erase(drop);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(drop));
        }
    }
    ExpectSame(order, model, "random");
    // Keys are drawn below 300, so 5000 is never present and checks the -1 answer; the other keys
    // may or may not have survived the random erases.
    for (std::uint32_t key : { 0U, 17U, 150U, 299U, 5000U }) {
        auto found = std::find(model.begin(), model.end(), key);
        EXPECT_EQ(order.Find(key), found == model.end() ? -1 : found - model.begin()) << key;
    }
}

TEST(RowOrder, EraseIfAndShiftKeepTheOrder)
{
    grid::RowOrder order(blockSize);
    auto model = Iota(40);
    std::shuffle(model.begin(), model.end(), std::mt19937(3));
    order.Assign(model);
    // Removing most rows leaves no pile of near-empty blocks behind.
    auto drop = [](std::uint32_t p) { return p % 5 != 0; };
    // Keeps only the multiples of 5, 8 of the 40 values, in their shuffled order.
    order.EraseIf(drop);
    std::erase_if(model, drop);
    ExpectSame(order, model, "after EraseIf");
    EXPECT_LE(order.HeapBytes(), 400U);
    // Values from 20 up drop by one; 20 becomes 19, which was already erased, so no two values
    // collide.
    order.Shift(20, -1);
    std::transform(model.begin(), model.end(), model.begin(),
        [](std::uint32_t p) { return p >= 20 ? p - 1 : p; });
    ExpectSame(order, model, "after a shift down");
    // A block longer than the shift's runs of 16, with a remainder.
    grid::RowOrder wide;
    auto shuffled = Iota(100);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(4));
    wide.Assign(shuffled);
    // Uses the default block size; values of 37 and above rise by 3 and values below stay put.
    wide.Shift(37, 3);
    std::transform(shuffled.begin(), shuffled.end(), shuffled.begin(),
        [](std::uint32_t p) { return p >= 37 ? p + 3 : p; });
    ExpectSame(wide, shuffled, "after a shift up");
    // Erasing everything must leave an empty order that still accepts an insert afterwards.
    order.EraseIf([](std::uint32_t) { return true; });
    EXPECT_TRUE(order.Empty());
    order.Insert(0, 7);
    ExpectSame(order, { 7 }, "insert after emptied");
}
