// RowOrder: the record positions a grid's rows show, in row order, kept in blocks of a few
// thousand with the first row of each block beside them, so that a row inserted into or
// removed from the middle of a long order moves one block instead of the whole order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace grid {

class RowOrder {
public:
    /// Blocks hold up to twice this many positions before they split.
    static constexpr std::size_t DefaultBlockSize = 2048;

    explicit RowOrder(std::size_t blockSize = DefaultBlockSize);

    /// Replaces the order with `positions` (row i shows positions[i]).
    void Assign(const std::vector<std::uint32_t>& positions);
    void Clear();
    /// The order as one flat vector.
    std::vector<std::uint32_t> ToVector() const;

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    /// The position row `row` shows; `row` < Size().
    std::uint32_t At(std::size_t row) const
    {
        std::size_t block = BlockOf(row);
        return blocks_[block][row - starts_[block]];
    }

    /// Puts `position` at `row` (<= Size()), moving the rows from there down by one.
    void Insert(std::size_t row, std::uint32_t position);
    /// Removes row `row` (< Size()), moving the rows behind it up by one.
    void Erase(std::size_t row);

    /// The first row whose position does not satisfy `before`, for an order in which every
    /// position satisfying it comes first (as std::partition_point).
    template <class Predicate> std::size_t PartitionPoint(Predicate before) const
    {
        auto block = std::partition_point(blocks_.begin(), blocks_.end(),
            [&](const std::vector<std::uint32_t>& b) { return before(b.back()); });
        if (block == blocks_.end()) {
            return size_;
        }
        auto index = static_cast<std::size_t>(block - blocks_.begin());
        auto inBlock = std::partition_point(block->begin(), block->end(), before);
        return starts_[index] + static_cast<std::size_t>(inBlock - block->begin());
    }

    /// Removes every position for which `drop` holds, keeping the others in order.
    template <class Predicate> void EraseIf(Predicate drop)
    {
        for (auto& block : blocks_) {
            std::erase_if(block, drop);
        }
        Rebalance();
    }

    /// Adds `by` to every position from `from` on (positions behind a change in the records).
    void Shift(std::uint32_t from, std::int64_t by);
    /// Adds `add` (wrapping: a negative number works as its two's complement) to every value
    /// of `values` that is at least `from`, in whole vectors.
    static void ShiftValues(std::span<std::uint32_t> values, std::uint32_t from, std::uint32_t add);

    /// Calls visit(position) for every row in order.
    template <class Function> void ForEach(Function visit) const
    {
        for (const auto& block : blocks_) {
            for (std::uint32_t position : block) {
                visit(position);
            }
        }
    }

    /// The first row that shows `position`, or -1.
    std::int64_t Find(std::uint32_t position) const;

    /// Heap bytes the order holds.
    std::size_t HeapBytes() const;

private:
    std::size_t BlockOf(std::size_t row) const
    {
        auto next = std::upper_bound(starts_.begin(), starts_.end(), row);
        return static_cast<std::size_t>(next - starts_.begin()) - 1;
    }
    /// Recomputes the first rows of blocks `from` onwards.
    void Restart(std::size_t from);
    /// Drops empty blocks and cuts the order again when removals left it fragmented.
    void Rebalance();

    std::size_t blockSize_;
    std::vector<std::vector<std::uint32_t>> blocks_; // never empty blocks
    std::vector<std::size_t> starts_; // the first row of each block
    std::size_t size_ = 0;
};

} // namespace grid
