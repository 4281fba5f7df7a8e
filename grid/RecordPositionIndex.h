// RecordPositionIndex: the first position of each record in the grid's InternalRecords, kept
// with that list so that colouring a row or checking the selection never scans the list.
// Records and objects are found by identity, other values by equality as the list defines it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "toolkit/List.h"

namespace grid {

/// The first position of each record in the grid's InternalRecords, kept with that list so that
/// colouring a row or checking the selection never scans the list.
class RecordPositionIndex {
public:
    /// `blockSize`: positions per block (they split at twice that); 0 chooses by the list's
    /// length.
    explicit RecordPositionIndex(std::size_t blockSize = 0)
        : fixedBlockSize_(blockSize)
    {
    }

    /// Indexes `records` from now on (nothing when null). The index is filled lazily, from the
    /// front, only as far as lookups need, so showing the first rows of a long list costs
    /// little; once complete it answers every lookup without reading the list.
    void Reset(std::shared_ptr<const tk::List> records);
    /// The list changed in place: `removed` left it from `first` on and `added` items took
    /// their place (an insert, a removal or a replacement of one item). The index follows
    /// without starting again, touching only the block of positions the change falls in; a
    /// change it cannot follow (the list's size disagrees, several items at once, repeated
    /// items) starts it again.
    void Changed(std::size_t first, std::span<const tk::Value> removed, std::size_t added);
    /// The caller knows that no item of the list equals another (a sort found no two with
    /// equal keys): a lookup whose hint holds the item answers with the hint without indexing
    /// up to it, and the first item looked up without a hint is found by a scan. Items added later
    /// may repeat others, so lookups of an item equal to one of them take the long way; after many
    /// additions the list counts as not known again.
    void SetDistinct();

    /// The first position of an item equal to `item`, or -1.
    std::int32_t IndexOf(const tk::Value& item);
    /// As IndexOf, for a record that probably sits at `hint` (the row the list shows it in).
    std::int32_t IndexOf(const tk::Value& item, std::size_t hint);
    bool Contains(const tk::Value& item) { return IndexOf(item) >= 0; }

    /// Heap bytes held by the index itself.
    std::size_t HeapBytes() const;

private:
    /// A run of consecutive positions with a hash table of its own, which holds each entry as
    /// its offset in the run plus one (0 marks a free slot; four bytes a slot). A change in the
    /// middle of a long list renumbers one block's table and moves the later blocks' starts.
    struct Block {
        std::size_t Start = 0;
        std::size_t Size = 0;
        std::size_t Used = 0;
        std::vector<std::uint32_t> Slots;
    };

    /// Whether `item` is known to be in the list at most once.
    bool KnownOnce(const tk::Value& item) const;
    /// Detects a list changed in place since the last lookup and starts again.
    void Revalidate();
    /// Indexes the next position, in the last block or a new one.
    void IndexNext();
    /// Indexes every position before `end` (<= the list's length), as IndexNext does.
    void IndexThrough(std::size_t end);
    /// The position of an item equal to `item` in the blocks, the first block first, or -1.
    std::int64_t FindIndexed(const tk::Value& item) const;
    /// The block holding `position` (< indexed_).
    std::size_t BlockOf(std::size_t position) const;
    /// The slot of `block` holding an entry whose item equals `item` (read through `at`), or
    /// the free slot where it belongs.
    template <class At>
    std::uint32_t& Probe(Block& block, const tk::Value& item, std::uint32_t hash, const At& at);
    /// Puts the entry for `offset` into `block`; false when an equal item is there already.
    bool Insert(Block& block, std::uint32_t offset);
    /// As Insert, with the item's hash given and room in the table already made.
    bool InsertHashed(Block& block, std::uint32_t offset, std::uint32_t hash);
    /// Doubles the table of `block` (or more) until `more` entries fit at half load.
    void Reserve(Block& block, std::size_t more);
    /// Removes the entry of `item` from `block` when it is the one for `offset`, reading the
    /// block's items through `at`: 1 when it was, 0 when an earlier copy holds the entry, -1
    /// when the index does not know the item.
    template <class At>
    int Erase(Block& block, const tk::Value& item, std::uint32_t offset, const At& at);
    /// Takes out position `first`, which held `item`, as a change that put `added` items in
    /// its place into `data` (the list now); false when the index does not know it.
    bool Remove(std::size_t first, const tk::Value& item, std::size_t added, const tk::Value* data);
    /// Adds `by` to every entry of `block` above `offset`.
    static void Renumber(Block& block, std::uint32_t offset, std::uint32_t by);
    /// Moves the starts of the blocks after `index` by `by`.
    void MoveStarts(std::size_t index, std::int64_t by);
    /// Cuts an oversized block in two, indexing both halves again.
    void Split(std::size_t index);
    /// The block that takes a position indexed next.
    void AppendBlock();

    std::shared_ptr<const tk::List> records_;
    const tk::Value* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t indexed_ = 0;
    std::size_t fixedBlockSize_;
    std::size_t blockSize_ = 0;
    bool seenRepeats_ = false;
    bool distinct_ = false;
    /// While distinct_: the hashes of the items added since, sorted.
    std::vector<std::uint32_t> addedHashes_;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    /// While distinct_: the position of the item a scan found, kept through changes (npos:
    /// none), and whether the scan was made.
    std::size_t remembered_ = npos;
    bool scanned_ = false;
    std::vector<Block> blocks_;
};

} // namespace grid
