/*
 * Stores the order as a vector of blocks, with starts_ holding each block's first row, and BlockOf
 * binary-searches starts_ to map a row to its block. Insert and Erase change one block, split it
 * at twice the block size or merge it with a small neighbour, then Restart recomputes the starts
 * behind it. EraseIf goes through Rebalance, which drops emptied blocks and recuts the whole order
 * when too many remain.
 */
#include "grid/RowOrder.h"

#include <cstring>
#include <iterator>

namespace grid {

// The size is at least 1, since Assign divides by it and Insert splits at twice it.
RowOrder::RowOrder(std::size_t blockSize)
    : blockSize_(std::max<std::size_t>(blockSize, 1))
{
}

void RowOrder::Assign(const std::vector<std::uint32_t>& positions)
{
    Clear();
    size_ = positions.size();
    // Cuts the order into full blocks with a shorter last one: 5000 positions at size 2048 give
    // blocks of 2048, 2048 and 904, starting at rows 0, 2048 and 4096.
    std::size_t blocks = (size_ + blockSize_ - 1) / blockSize_;
    blocks_.reserve(blocks);
    starts_.reserve(blocks);
    for (std::size_t start = 0; start < size_; start += blockSize_) {
        auto first = positions.begin() + static_cast<std::ptrdiff_t>(start);
        auto last
            = positions.begin() + static_cast<std::ptrdiff_t>(std::min(start + blockSize_, size_));
        blocks_.emplace_back(first, last);
        starts_.push_back(start);
    }
}

void RowOrder::Clear()
{
    blocks_.clear();
    // shrink_to_fit hands the memory back, so HeapBytes falls after a clear.
    blocks_.shrink_to_fit();
    starts_.clear();
    starts_.shrink_to_fit();
    size_ = 0;
}

std::vector<std::uint32_t> RowOrder::ToVector() const
{
    std::vector<std::uint32_t> flat;
    flat.reserve(size_);
    for (const auto& block : blocks_) {
        flat.insert(flat.end(), block.begin(), block.end());
    }
    return flat;
}

void RowOrder::Insert(std::size_t row, std::uint32_t position)
{
    if (blocks_.empty()) {
        blocks_.emplace_back(1, position);
        starts_.push_back(0);
        size_ = 1;
        return;
    }
    // The end of the order belongs to the last block.
    std::size_t index = row == size_ ? blocks_.size() - 1 : BlockOf(row);
    auto& block = blocks_[index];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(row - starts_[index]), position);
    ++size_;
    // At twice the block size the block splits in half: with 2048, a block grown to 4096 keeps
    // 2048 and moves 2048 into a new block after it, whose placeholder start of 0 Restart then
    // sets.
    if (block.size() >= 2 * blockSize_) {
        std::vector<std::uint32_t> back(
            block.begin() + static_cast<std::ptrdiff_t>(blockSize_), block.end());
        block.resize(blockSize_);
        block.shrink_to_fit();
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(back));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(index) + 1, 0);
    }
    Restart(index + 1);
}

void RowOrder::Erase(std::size_t row)
{
    std::size_t index = BlockOf(row);
    auto& block = blocks_[index];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(row - starts_[index]));
    --size_;
    // Empty blocks must go, because BlockOf's search over starts_ and PartitionPoint's read of
    // back() rely on every block holding a position.
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index));
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (index + 1 < blocks_.size()
        && block.size() + blocks_[index + 1].size() <= blockSize_) {
        // Keep blocks from thinning out: a small block takes in its small neighbour.
        auto& next = blocks_[index + 1];
        block.insert(block.end(), next.begin(), next.end());
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    }
    Restart(index);
}

void RowOrder::Shift(std::uint32_t from, std::int64_t by)
{
    for (auto& block : blocks_) {
        ShiftValues(block, from, static_cast<std::uint32_t>(by));
    }
}

void RowOrder::ShiftValues(std::span<std::uint32_t> values, std::uint32_t from, std::uint32_t add)
{
    // Four lanes at a time with the compiler's vector types (the width every x86-64 unit has):
    // a shift runs over every position of a long order, and a plain loop stays scalar below
    // -O3. The unsigned comparison is a signed one with the sign bit flipped on both sides.
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    using SignedLanes = std::int32_t __attribute__((vector_size(16)));
    constexpr std::uint32_t signBit = 0x80000000U;
    // Flipping the sign bit maps unsigned order onto signed order: with from 5, a value 3 flips to
    // below the flipped 5 and takes no add, while 7 flips to above it and takes add.
    const auto fromLanes = reinterpret_cast<SignedLanes>(Lanes {} + (from ^ signBit));
    const Lanes addLanes = Lanes {} + add;
    std::uint32_t* data = values.data();
    std::size_t whole = values.size() / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        Lanes lanes;
        std::memcpy(&lanes, data + i, sizeof(lanes));
        auto below
            = reinterpret_cast<Lanes>(fromLanes > reinterpret_cast<SignedLanes>(lanes ^ signBit));
        // below is all ones for lanes under from, so only lanes at or above from take add.
        lanes += ~below & addLanes;
        std::memcpy(data + i, &lanes, sizeof(lanes));
    }
    for (std::size_t i = whole; i < values.size(); ++i) {
        data[i] += data[i] >= from ? add : 0U;
    }
}

std::int64_t RowOrder::Find(std::uint32_t position) const
{
    for (std::size_t index = 0; index < blocks_.size(); ++index) {
        const auto& block = blocks_[index];
        // This is a linear scan over every block, since nothing keeps positions sorted; the row is
        // the block's start plus the offset within it.
        auto found = std::find(block.begin(), block.end(), position);
        if (found != block.end()) {
            return static_cast<std::int64_t>(starts_[index])
                + static_cast<std::int64_t>(found - block.begin());
        }
    }
    return -1;
}

std::size_t RowOrder::HeapBytes() const
{
    std::size_t bytes = blocks_.capacity() * sizeof(std::vector<std::uint32_t>)
        + starts_.capacity() * sizeof(std::size_t);
    for (const auto& block : blocks_) {
        bytes += block.capacity() * sizeof(std::uint32_t);
    }
    return bytes;
}

void RowOrder::Restart(std::size_t from)
{
    // starts_ must already have one entry per block; each start is the previous block's start plus
    // its size.
    std::size_t start = from == 0 ? 0 : starts_[from - 1] + blocks_[from - 1].size();
    for (std::size_t index = from; index < blocks_.size(); ++index) {
        starts_[index] = start;
        start += blocks_[index].size();
    }
}

void RowOrder::Rebalance()
{
    std::erase_if(blocks_, [](const std::vector<std::uint32_t>& block) { return block.empty(); });
    starts_.resize(blocks_.size());
    Restart(0);
    size_ = blocks_.empty() ? 0 : starts_.back() + blocks_.back().size();
    // Recuts only when there are more than twice the blocks needed: 5000 positions at size 2048
    // need 3 blocks, so 7 or more trigger Assign.
    if (blocks_.size() > 1 && blocks_.size() > 2 * ((size_ + blockSize_ - 1) / blockSize_)) {
        Assign(ToVector());
    }
}

} // namespace grid
