// RecordSorter: orders a grid's records by the key a value path reads, as a permutation of
// their positions. Keys are read once per sort; members of described records are read in
// place (text on an 8-byte prefix with the full compare on ties, numbers on their bits), other
// records through the boxed value path.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "grid/RowOrder.h"
#include "toolkit/List.h"

namespace grid {

class RecordSorter {
public:
    /// The positions of `records` ordered by the key at `path`, descending or ascending.
    /// `previous` is the order shown now (empty: the records' own order); records with equal
    /// keys keep their order from it. A key that cannot be read counts as nothing and sorts
    /// first (last when descending). Keys that cannot be compared with each other (text beside
    /// numbers) throw tk::ArgumentError.
    static std::vector<std::uint32_t> Sort(const tk::List& records,
        std::span<const std::uint32_t> previous, std::string_view path, bool descending);

    /// Where the record at `position` of `records` belongs in `order`, which Sort made from
    /// the records' own order and which holds every other position: the row a full sort
    /// would give it (after the equal keys of earlier positions, before those of later
    /// ones). Throws tk::ArgumentError when its key does not compare with theirs.
    static std::size_t RowFor(const tk::List& records, const RowOrder& order,
        std::uint32_t position, std::string_view path, bool descending);

    /// The row of `order` that shows the record at `position`, one of `removed` that left
    /// `records` from `first` on (`added` records took their place); `order` still holds the
    /// positions from before the change and is ordered as RowFor keeps it. Nullopt when the keys do
    /// not lead to it (keys changed in place since the sort) or do not compare.
    static std::optional<std::size_t> RowOfRemoved(const tk::List& records,
        std::span<const tk::Value> removed, std::uint32_t first, std::size_t added,
        const RowOrder& order, std::uint32_t position, std::string_view path, bool descending);
};

} // namespace grid
