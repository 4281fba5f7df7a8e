// RecordSorter: orders a grid's records by one or more keys that value paths read, as a
// permutation of their positions. Keys are read once per sort, in the records' own order, into
// flat arrays; members of described records are read in place (text on an 8-byte prefix with
// the full compare on ties, numbers on their bits, later keys only where earlier ones tie),
// other records through the boxed value path.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/RowOrder.h"
#include "toolkit/List.h"

namespace grid {

class TextCollator;
class ValuePath;

/// Orders a grid's records by one or more keys as a permutation of their positions.
class RecordSorter {
public:
    /// One key of an order: the value path read from each record and its direction. Records
    /// whose keys tie on the first key are ordered by the second, and so on.
    struct Key {
        std::string Path;
        bool Descending = false;
        /// Texts in the current locale's collation (ICU sort keys made once per sort)
        /// instead of by their bytes.
        bool Collated = false;
        bool operator==(const Key&) const = default;
    };

    /// Compares two records by a list of keys, each in its direction, the way Sort orders
    /// them (without the previous order that breaks full ties). Live changes place records
    /// with it. A key that cannot be read counts as nothing, which comes before everything
    /// else; throws tk::ArgumentError for keys that do not compare.
    class Comparer {
    public:
        explicit Comparer(std::span<const Key> keys);
        ~Comparer();
        Comparer(const Comparer&) = delete;
        Comparer& operator=(const Comparer&) = delete;
        /// Negative, zero or positive as `a` sorts before, with or after `b`.
        int operator()(const tk::Value& a, const tk::Value& b) const;
        /// The keys of one record, read once, for comparing it with many others.
        std::vector<tk::Value> Read(const tk::Value& record) const;
        /// As operator(), with `a`'s keys read beforehand by Read.
        int operator()(const std::vector<tk::Value>& a, const tk::Value& b) const;

    private:
        int CompareKey(std::size_t k, const tk::Value& a, const tk::Value& b) const;

        std::vector<ValuePath> paths_;
        std::vector<int> signs_;
        std::vector<bool> collated_;
        std::unique_ptr<TextCollator> collator_;
    };

    /// The positions of `records` ordered by `keys` (at least one). `previous` is the order
    /// shown now (empty: the records' own order); records with equal keys keep their order
    /// from it. A key that cannot be read counts as nothing and sorts first (last when
    /// descending). Keys that cannot be compared with each other (text beside numbers) throw
    /// tk::ArgumentError. `distinct`, when given, is set to whether the sort found no two
    /// records with equal keys, which proves that no record is there twice.
    static std::vector<std::uint32_t> Sort(const tk::List& records,
        std::span<const std::uint32_t> previous, std::span<const Key> keys,
        bool* distinct = nullptr);
    /// Sort by one key.
    static std::vector<std::uint32_t> Sort(const tk::List& records,
        std::span<const std::uint32_t> previous, std::string_view path, bool descending);

    /// Where the record at `position` of `records` belongs in `order`, which Sort made from
    /// the records' own order and which holds every other position: the row a full sort
    /// would give it (after the equal keys of earlier positions, before those of later
    /// ones). Throws tk::ArgumentError when its keys do not compare with theirs.
    static std::size_t RowFor(const tk::List& records, const RowOrder& order,
        std::uint32_t position, std::span<const Key> keys);

    /// The row of `order` that shows the record at `position`, one of `removed` that left
    /// `records` from `first` on (`added` records took their place); `order` still holds the
    /// positions from before the change and is ordered as RowFor keeps it. Nullopt when the keys do
    /// not lead to it (keys changed in place since the sort) or do not compare.
    static std::optional<std::size_t> RowOfRemoved(const tk::List& records,
        std::span<const tk::Value> removed, std::uint32_t first, std::size_t added,
        const RowOrder& order, std::uint32_t position, std::span<const Key> keys);
};

} // namespace grid
