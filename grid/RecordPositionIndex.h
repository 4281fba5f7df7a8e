// RecordPositionIndex: the first position of each record in the grid's InternalRecords, kept
// with that list so that colouring a row or checking the selection never scans the list.
// Records and objects are found by identity, other values by equality as the list defines it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/List.h"

namespace grid {

class RecordPositionIndex {
public:
    /// Indexes `records` from now on (nothing when null). The index is filled lazily, from the
    /// front, only as far as lookups need, so showing the first rows of a long list costs
    /// little; once complete it answers every lookup in constant time.
    void Reset(std::shared_ptr<const tk::List> records);

    /// The first position of an item equal to `item`, or -1.
    std::int32_t IndexOf(const tk::Value& item);
    /// As IndexOf, for a record that probably sits at `hint` (the row the list shows it in).
    std::int32_t IndexOf(const tk::Value& item, std::size_t hint);
    bool Contains(const tk::Value& item) { return IndexOf(item) >= 0; }

    /// Heap bytes held by the index itself.
    std::size_t HeapBytes() const { return slots_.capacity() * sizeof(Slot); }

private:
    /// Only the position: four bytes a slot keep a complete index of a million records at 8
    /// bytes each; hashes are computed again when the table grows.
    struct Slot {
        std::uint32_t PositionPlusOne = 0; // 0 marks a free slot
    };

    /// Detects a list changed in place since the last lookup and starts again.
    void Revalidate();
    /// Indexes the next position; returns the position that the item there is first found at.
    std::int32_t IndexNext();
    /// The slot holding an item equal to `item`, or the free slot where it belongs.
    Slot& Probe(const tk::Value& item, std::uint32_t hash);
    void Grow();

    std::shared_ptr<const tk::List> records_;
    const tk::Value* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t indexed_ = 0;
    std::size_t used_ = 0;
    std::vector<Slot> slots_;
};

} // namespace grid
