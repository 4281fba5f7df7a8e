#include "grid/RecordPositionIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "grid/RowOrder.h"

namespace grid {

namespace {

std::uint32_t Mix(std::uint64_t x)
{
    // A 64-bit finaliser (splitmix64): pointers and small integers spread over every bit.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return static_cast<std::uint32_t>(x ^ (x >> 32));
}

/// A hash consistent with Value::operator==: identity for objects and records, the value for
/// numbers and text. Values of other types share one hash per type, which stays correct
/// (candidates are compared with ==) and is rare in a list of rows.
std::uint32_t HashOf(const tk::Value& item)
{
    const tk::TypeInfo* type = item.Type();
    if (type == nullptr) {
        return 0;
    }
    if (type == &tk::TypeOf<std::string>()) {
        return Mix(std::hash<std::string> {}(item.AsString()));
    }
    if (type == &tk::TypeOf<std::int32_t>()) {
        return Mix(static_cast<std::uint64_t>(item.LoadInline<std::int32_t>()));
    }
    if (type == &tk::TypeOf<std::int64_t>()) {
        return Mix(static_cast<std::uint64_t>(item.LoadInline<std::int64_t>()));
    }
    if (type->Storage() == tk::StorageKind::Shared
        && (type->Equals == nullptr || type->Equals == &tk::detail::EqualsIdentity)) {
        return Mix(reinterpret_cast<std::uintptr_t>(item.Instance()));
    }
    return Mix(reinterpret_cast<std::uintptr_t>(type));
}

// Lists shorter than this make one block.
constexpr std::size_t minimumBlockSize = 256;
// A new table's slots.
constexpr std::size_t firstTableSize = 64;

/// The smallest power of two that holds `entries` at half load, at least firstTableSize.
std::size_t TableSizeFor(std::size_t entries)
{
    std::size_t size = firstTableSize;
    while (size < entries * 2) {
        size *= 2;
    }
    return size;
}

} // namespace

void RecordPositionIndex::Reset(std::shared_ptr<const tk::List> records)
{
    records_ = std::move(records);
    data_ = records_ && !records_->Items().empty() ? records_->Items().data() : nullptr;
    size_ = records_ ? records_->Count() : 0;
    indexed_ = 0;
    seenRepeats_ = false;
    distinct_ = false;
    addedHashes_.clear();
    addedHashes_.shrink_to_fit();
    remembered_ = npos;
    scanned_ = false;
    blocks_.clear();
    blocks_.shrink_to_fit();
    // A lookup probes every block and a change renumbers one block's table; a probe costs a
    // cache miss where renumbering a slot costs a fraction of a nanosecond, which this balances
    // (a million records make 16 blocks).
    blockSize_ = fixedBlockSize_ != 0
        ? fixedBlockSize_
        : std::max(
            minimumBlockSize, static_cast<std::size_t>(64 * std::sqrt(static_cast<double>(size_))));
}

void RecordPositionIndex::Revalidate()
{
    if (!records_) {
        return;
    }
    const auto& items = records_->Items();
    const tk::Value* data = items.empty() ? nullptr : items.data();
    if (items.size() != size_ || data != data_) {
        Reset(records_);
    }
}

std::size_t RecordPositionIndex::HeapBytes() const
{
    std::size_t bytes
        = blocks_.capacity() * sizeof(Block) + addedHashes_.capacity() * sizeof(std::uint32_t);
    for (const Block& block : blocks_) {
        bytes += block.Slots.capacity() * sizeof(std::uint32_t);
    }
    return bytes;
}

std::int32_t RecordPositionIndex::IndexOf(const tk::Value& item)
{
    Revalidate();
    if (!records_) {
        return -1;
    }
    // An item known to be there once is wherever it is found.
    bool once = KnownOnce(item);
    if (once && remembered_ < size_ && data_[remembered_] == item) {
        return static_cast<std::int32_t>(remembered_);
    }
    if (std::int64_t found = FindIndexed(item); found >= 0) {
        return static_cast<std::int32_t>(found);
    }
    if (once && !scanned_) {
        // The first item looked for (the selected record, say) is found by a scan, which
        // costs less than indexing the list, and its position is kept through changes; a
        // second one indexes the list.
        scanned_ = true;
        for (std::size_t position = indexed_; position < size_; ++position) {
            if (data_[position] == item) {
                remembered_ = position;
                return static_cast<std::int32_t>(position);
            }
        }
        return -1;
    }
    // Not among the indexed prefix: index onwards until the item turns up.
    while (indexed_ < size_) {
        std::size_t position = indexed_;
        IndexNext();
        if (data_[position] == item) {
            return static_cast<std::int32_t>(position);
        }
    }
    return -1;
}

std::int32_t RecordPositionIndex::IndexOf(const tk::Value& item, std::size_t hint)
{
    Revalidate();
    if (!records_ || hint >= size_ || !(data_[hint] == item)) {
        return IndexOf(item);
    }
    if (KnownOnce(item)) {
        return static_cast<std::int32_t>(hint);
    }
    // The item is at `hint`; its first position is there or before it.
    if (indexed_ <= hint) {
        IndexThrough(hint + 1);
    }
    return static_cast<std::int32_t>(FindIndexed(item));
}

bool RecordPositionIndex::KnownOnce(const tk::Value& item) const
{
    return distinct_ && !std::binary_search(addedHashes_.begin(), addedHashes_.end(), HashOf(item));
}

std::int64_t RecordPositionIndex::FindIndexed(const tk::Value& item) const
{
    if (blocks_.empty()) {
        return -1;
    }
    std::uint32_t hash = HashOf(item);
    // Each block's probe starts with a cache miss: ask for all of them at once.
    for (const Block& block : blocks_) {
        __builtin_prefetch(&block.Slots[hash & (block.Slots.size() - 1)]);
    }
    for (const Block& block : blocks_) {
        std::size_t mask = block.Slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            std::uint32_t entry = block.Slots[i];
            if (entry == 0) {
                break;
            }
            if (data_[block.Start + entry - 1] == item) {
                return static_cast<std::int64_t>(block.Start + entry - 1);
            }
        }
    }
    return -1;
}

std::size_t RecordPositionIndex::BlockOf(std::size_t position) const
{
    auto next = std::upper_bound(blocks_.begin(), blocks_.end(), position,
        [](std::size_t p, const Block& block) { return p < block.Start; });
    return static_cast<std::size_t>(next - blocks_.begin()) - 1;
}

void RecordPositionIndex::AppendBlock()
{
    Block block;
    block.Start = indexed_;
    // Past the first block a complete index is likely: size the table for a whole block.
    block.Slots.assign(indexed_ == 0 ? firstTableSize : TableSizeFor(blockSize_), 0);
    blocks_.push_back(std::move(block));
}

void RecordPositionIndex::IndexNext()
{
    if (blocks_.empty() || blocks_.back().Size >= blockSize_) {
        AppendBlock();
    }
    Block& block = blocks_.back();
    auto offset = static_cast<std::uint32_t>(block.Size);
    ++block.Size;
    ++indexed_;
    // A repeat within the block keeps the entry of its first position.
    if (!Insert(block, offset)) {
        seenRepeats_ = true;
    }
}

void RecordPositionIndex::IndexThrough(std::size_t end)
{
    // A long fill waits on memory at every table slot and at every record an occupied slot
    // names: the slots are fetched `ahead` positions early and the records they hold half as
    // early, so that many misses are under way at once rather than one after another.
    constexpr std::size_t ahead = 16;
    std::array<std::uint32_t, ahead> hashes {};
    while (indexed_ < end) {
        if (blocks_.empty() || blocks_.back().Size >= blockSize_) {
            AppendBlock();
        }
        Block& block = blocks_.back();
        std::size_t stop = std::min(end, block.Start + blockSize_);
        std::size_t first = indexed_;
        // The table takes the whole run now, so no slot fetched ahead moves.
        Reserve(block, stop - first);
        std::size_t mask = block.Slots.size() - 1;
        for (std::size_t position = first; position < std::min(stop, first + ahead); ++position) {
            hashes[position % ahead] = HashOf(data_[position]);
            __builtin_prefetch(&block.Slots[hashes[position % ahead] & mask]);
        }
        for (std::size_t position = first; position < stop; ++position) {
            std::uint32_t hash = hashes[position % ahead];
            if (position + ahead < stop) {
                // Position + ahead takes this position's place in the ring.
                hashes[position % ahead] = HashOf(data_[position + ahead]);
                __builtin_prefetch(&block.Slots[hashes[position % ahead] & mask]);
            }
            if (position + ahead / 2 < stop) {
                std::uint32_t entry = block.Slots[hashes[(position + ahead / 2) % ahead] & mask];
                if (entry != 0) {
                    __builtin_prefetch(&data_[block.Start + entry - 1]);
                }
            }
            auto offset = static_cast<std::uint32_t>(position - block.Start);
            ++block.Size;
            ++indexed_;
            if (!InsertHashed(block, offset, hash)) {
                seenRepeats_ = true;
            }
        }
    }
}

template <class At>
std::uint32_t& RecordPositionIndex::Probe(
    Block& block, const tk::Value& item, std::uint32_t hash, const At& at)
{
    std::size_t mask = block.Slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        std::uint32_t& entry = block.Slots[i];
        if (entry == 0 || at(entry - 1) == item) {
            return entry;
        }
    }
}

bool RecordPositionIndex::Insert(Block& block, std::uint32_t offset)
{
    Reserve(block, 1);
    return InsertHashed(block, offset, HashOf(data_[block.Start + offset]));
}

bool RecordPositionIndex::InsertHashed(Block& block, std::uint32_t offset, std::uint32_t hash)
{
    auto at = [&](std::size_t o) -> const tk::Value& { return data_[block.Start + o]; };
    std::uint32_t& entry = Probe(block, at(offset), hash, at);
    if (entry != 0) {
        return false;
    }
    entry = offset + 1;
    ++block.Used;
    return true;
}

void RecordPositionIndex::Reserve(Block& block, std::size_t more)
{
    if ((block.Used + more) * 2 <= block.Slots.size()) {
        return;
    }
    std::vector<std::uint32_t> old = std::move(block.Slots);
    block.Slots.assign(std::max(old.size() * 2, TableSizeFor(block.Used + more)), 0);
    std::size_t mask = block.Slots.size() - 1;
    for (std::uint32_t entry : old) {
        if (entry != 0) {
            std::size_t i = HashOf(data_[block.Start + entry - 1]) & mask;
            while (block.Slots[i] != 0) {
                i = (i + 1) & mask;
            }
            block.Slots[i] = entry;
        }
    }
}

template <class At>
int RecordPositionIndex::Erase(
    Block& block, const tk::Value& item, std::uint32_t offset, const At& at)
{
    std::size_t mask = block.Slots.size() - 1;
    std::size_t hole = HashOf(item) & mask;
    while (block.Slots[hole] == 0 || !(at(block.Slots[hole] - 1) == item)) {
        if (block.Slots[hole] == 0) {
            return -1;
        }
        hole = (hole + 1) & mask;
    }
    if (block.Slots[hole] != offset + 1) {
        // An earlier copy in the block holds the entry (or the index lost its way).
        return block.Slots[hole] <= offset ? 0 : -1;
    }
    // Close the gap (linear probing's deletion): a later entry of the run moves into the hole
    // unless its own slot lies cyclically between the hole and it.
    for (std::size_t next = (hole + 1) & mask; block.Slots[next] != 0; next = (next + 1) & mask) {
        std::size_t home = HashOf(at(block.Slots[next] - 1)) & mask;
        bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            block.Slots[hole] = block.Slots[next];
            hole = next;
        }
    }
    block.Slots[hole] = 0;
    --block.Used;
    return 1;
}

void RecordPositionIndex::Renumber(Block& block, std::uint32_t offset, std::uint32_t by)
{
    // Entries hold offset + 1, so those at `offset` and after are the ones above it; free
    // slots (0) never are.
    RowOrder::ShiftValues(block.Slots, offset + 1, by);
}

void RecordPositionIndex::MoveStarts(std::size_t index, std::int64_t by)
{
    for (std::size_t next = index + 1; next < blocks_.size(); ++next) {
        blocks_[next].Start
            = static_cast<std::size_t>(static_cast<std::int64_t>(blocks_[next].Start) + by);
    }
}

void RecordPositionIndex::Split(std::size_t index)
{
    Block whole = std::move(blocks_[index]);
    std::size_t half = whole.Size / 2;
    Block front;
    front.Start = whole.Start;
    front.Size = half;
    Block back;
    back.Start = whole.Start + half;
    back.Size = whole.Size - half;
    for (Block* part : { &front, &back }) {
        part->Slots.assign(TableSizeFor(part->Size), 0);
        for (std::size_t offset = 0; offset < part->Size; ++offset) {
            if (!Insert(*part, static_cast<std::uint32_t>(offset))) {
                seenRepeats_ = true;
            }
        }
    }
    blocks_[index] = std::move(front);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(back));
}

void RecordPositionIndex::SetDistinct()
{
    Revalidate();
    distinct_ = records_ != nullptr;
    addedHashes_.clear();
    remembered_ = npos;
    scanned_ = false;
}

void RecordPositionIndex::Changed(
    std::size_t first, std::span<const tk::Value> removed, std::size_t added)
{
    if (!records_) {
        return;
    }
    if (remembered_ != npos && remembered_ >= first) {
        remembered_
            = remembered_ < first + removed.size() ? npos : remembered_ + added - removed.size();
    }
    // An added item may equal one already there: its hash marks the items whose lookups take
    // the long way. Removals keep the others distinct.
    if (distinct_ && added > 0) {
        // Past this many, the hashes would cost more than indexing the list.
        constexpr std::size_t mostAdded = 4096;
        const auto& now = records_->Items();
        if (addedHashes_.size() + added > mostAdded || first + added > now.size()) {
            distinct_ = false;
            addedHashes_.clear();
            addedHashes_.shrink_to_fit();
        } else {
            for (std::size_t i = 0; i < added; ++i) {
                std::uint32_t hash = HashOf(now[first + i]);
                addedHashes_.insert(
                    std::upper_bound(addedHashes_.begin(), addedHashes_.end(), hash), hash);
            }
        }
    }
    const auto& items = records_->Items();
    std::size_t count = removed.size();
    if (items.size() + count != size_ + added || first + count > size_) {
        Reset(records_);
        return;
    }
    const tk::Value* data = items.empty() ? nullptr : items.data();
    if (first >= indexed_) {
        // Behind the indexed part: nothing indexed moves.
        data_ = data;
        size_ = items.size();
        return;
    }
    // Wider changes are rare: the observable collections report one item at a time.
    if (count > 1 || added > 1) {
        Reset(records_);
        return;
    }
    if (count == 1 && !Remove(first, removed[0], added, data)) {
        Reset(records_);
        return;
    }
    data_ = data;
    size_ = items.size();
    if (added == 1 && first < indexed_) {
        std::size_t index = BlockOf(first);
        Block& block = blocks_[index];
        auto offset = static_cast<std::uint32_t>(first - block.Start);
        Renumber(block, offset, 1);
        ++block.Size;
        ++indexed_;
        MoveStarts(index, 1);
        if (!Insert(block, offset)) {
            // An equal item in the block: the entry is the first of the two.
            seenRepeats_ = true;
            auto at = [&](std::size_t o) -> const tk::Value& { return data_[block.Start + o]; };
            const tk::Value& item = at(offset);
            std::uint32_t& entry = Probe(block, item, HashOf(item), at);
            entry = std::min(entry, offset + 1);
        }
        if (block.Size > 2 * blockSize_) {
            Split(index);
        }
    }
}

bool RecordPositionIndex::Remove(
    std::size_t first, const tk::Value& item, std::size_t added, const tk::Value* data)
{
    // The items by their positions before the change.
    auto before = [&](std::size_t position) -> const tk::Value& {
        if (position < first) {
            return data[position];
        }
        return position == first ? item : data[position - 1 + added];
    };
    std::size_t index = BlockOf(first);
    Block& block = blocks_[index];
    auto offset = static_cast<std::uint32_t>(first - block.Start);
    auto at = [&](std::size_t o) -> const tk::Value& { return before(block.Start + o); };
    int erased = Erase(block, item, offset, at);
    if (erased < 0) {
        return false;
    }
    Renumber(block, offset + 1, static_cast<std::uint32_t>(-1));
    --block.Size;
    --indexed_;
    MoveStarts(index, -1);
    // With repeats, a later copy in the block takes over the entry of the one that left.
    if (erased == 1 && seenRepeats_) {
        for (std::size_t o = offset; o < block.Size; ++o) {
            const tk::Value& next = before(block.Start + o + 1);
            if (next == item) {
                // The table lost an entry above: it has room for this one.
                auto after = [&](std::size_t p) -> const tk::Value& {
                    return before(block.Start + p + (p >= offset ? 1 : 0));
                };
                Probe(block, item, HashOf(item), after) = static_cast<std::uint32_t>(o + 1);
                ++block.Used;
                break;
            }
        }
    }
    if (block.Size == 0) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return true;
}

} // namespace grid
