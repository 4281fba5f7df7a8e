// RecordSorter
//
// Index of this file:
// [SECTION] Key words: numbers and text prefixes as unsigned words in key order
// [SECTION] Reading keys: in place or through the boxed path, in the records' own order
// [SECTION] Comparing positions: the full compare behind equal words
// [SECTION] Radix sorts: 32-bit keys (stable, least significant digit first) and 64-bit keys
// [SECTION] Sort, and the placement of one record

#include "grid/RecordSorter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "grid/TextCollator.h"
#include "grid/ValuePath.h"

namespace grid {

namespace {

// [SECTION] Key words: numbers and text prefixes as unsigned words in key order

std::uint64_t TextPrefix(std::string_view text)
{
    // The first eight bytes, big-endian and zero-padded, order as the text does (bytes
    // compare unsigned); equal prefixes fall back to the full compare.
    unsigned char bytes[8] = {};
    std::memcpy(bytes, text.data(), std::min<std::size_t>(sizeof bytes, text.size()));
    std::uint64_t key = 0;
    for (unsigned char byte : bytes) {
        key = (key << 8) | byte;
    }
    return key;
}

std::uint32_t IntegerKey(std::int32_t value)
{
    return static_cast<std::uint32_t>(value) ^ 0x8000'0000U;
}

std::uint64_t RealKey(double value)
{
    // Every NaN, whatever its sign and payload, ties after +inf, as tk::Value::Compare has it.
    if (std::isnan(value)) {
        return ~std::uint64_t { 0 };
    }
    // -0 and +0 compare equal, so they must tie.
    if (value == 0) {
        value = 0;
    }
    auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t sign = 1ULL << 63;
    return (bits & sign) != 0 ? ~bits : bits | sign;
}

// Words of a key: 0 stands for nothing, which sorts first. Integer words are the 32-bit key
// plus one; the smallest real word (-inf) is far above 0; an empty text's prefix is 0 too, and
// the full compare of texts tells it from nothing.
enum class KeyKind { Text, Integer, Real, General };

std::uint64_t IntegerWord(std::int32_t value)
{
    return std::uint64_t { IntegerKey(value) } + 1;
}

// [SECTION] Reading keys: in place or through the boxed path, in the records' own order

/// The member of type T (or std::optional<T>) at `member`, or null when it holds nothing.
template <class T> const T* FieldValue(const void* member, bool optional)
{
    if (!optional) {
        return static_cast<const T*>(member);
    }
    const auto* value = static_cast<const std::optional<T>*>(member);
    return value->has_value() ? &**value : nullptr;
}

/// The keys of one sort key: its kind and where its texts and boxed values are read.
struct KeyColumn {
    KeyKind Kind = KeyKind::General;
    int Sign = 1;
    /// For collated text: the collator, and each position's sort key in SortKeys.
    std::unique_ptr<TextCollator> Collator;
    std::string SortKeys;
    std::vector<std::uint64_t> SortKeyStart;
    std::vector<std::uint32_t> SortKeyLength;
    /// Words by position (for every key but the first, whose words the sort entries hold),
    /// unless the column is read lazily.
    std::vector<std::uint64_t> Words;
    /// A later key read in place from a record only when an earlier key ties: every record is
    /// known to be of RecordType (or nothing), so no words are stored.
    bool Lazy = false;
    /// Keys read through the boxed path, by position (empty when read in place).
    std::vector<tk::Value> Boxed;
    /// The member read in place, for the full compare of texts with equal prefixes.
    const tk::TypeInfo* RecordType = nullptr;
    const tk::Value* Items = nullptr;
    std::size_t Count = 0;
    const void* (*Field)(const void*) = nullptr;
    bool FieldIsOptional = false;

    /// The text at a position, or its sort key when collated; nothing when it holds none.
    std::optional<std::string_view> TextAt(std::uint32_t position) const
    {
        std::optional<std::string_view> text;
        if (Field == nullptr) {
            const tk::Value& key = Boxed[position];
            if (!key.IsEmpty()) {
                text = key.AsString();
            }
        } else if (const tk::Value& record = Items[position]; !record.IsEmpty()) {
            if (const auto* member
                = FieldValue<std::string>(Field(record.Instance()), FieldIsOptional)) {
                text = *member;
            }
        }
        if (text && Collator) {
            text = std::string_view(SortKeys).substr(
                SortKeyStart[position], SortKeyLength[position]);
        }
        return text;
    }

    /// The word at a position: the stored one, or read now from the record when lazy.
    std::uint64_t WordAt(std::uint32_t position) const
    {
        if (!Lazy) {
            return Words[position];
        }
        if (Kind == KeyKind::Text) {
            auto text = TextAt(position);
            return text ? TextPrefix(*text) : 0;
        }
        const tk::Value& record = Items[position];
        if (record.IsEmpty()) {
            return 0;
        }
        const void* member = Field(record.Instance());
        if (Kind == KeyKind::Integer) {
            const auto* value = FieldValue<std::int32_t>(member, FieldIsOptional);
            return value != nullptr ? IntegerWord(*value) : 0;
        }
        const auto* value = FieldValue<double>(member, FieldIsOptional);
        return value != nullptr ? RealKey(*value) : 0;
    }

    /// The word of the text at a position: its prefix, or its sort key's when collated.
    std::uint64_t TextWord(std::uint32_t position, std::string_view text)
    {
        if (!Collator) {
            return TextPrefix(text);
        }
        if (SortKeyStart.empty()) {
            SortKeyStart.resize(Boxed.empty() ? Count : Boxed.size());
            SortKeyLength.resize(SortKeyStart.size());
        }
        std::size_t start = SortKeys.size();
        Collator->AppendSortKey(text, SortKeys);
        SortKeyStart[position] = start;
        SortKeyLength[position] = static_cast<std::uint32_t>(SortKeys.size() - start);
        return TextPrefix(std::string_view(SortKeys).substr(start));
    }
};

/// Sets `column` up to read `path` in place: true when the first record is of a described type
/// whose member `path` names is text, a 32-bit integer or a double.
bool PrepareInPlace(const tk::List& records, std::string_view path, KeyColumn& column)
{
    if (path.empty() || path.find_first_of(".[]") != std::string_view::npos) {
        return false;
    }
    const auto& items = records.Items();
    const tk::TypeInfo* type = nullptr;
    for (const auto& item : items) {
        if (!item.IsEmpty()) {
            type = item.Type();
            break;
        }
    }
    const tk::PropertyInfo* property
        = type != nullptr ? type->FindProperty(std::string(path)) : nullptr;
    if (property == nullptr || property->Field == nullptr) {
        return false;
    }
    const tk::TypeInfo* keyType = property->Type;
    if (keyType == &tk::TypeOf<std::string>()) {
        column.Kind = KeyKind::Text;
    } else if (keyType == &tk::TypeOf<std::int32_t>()) {
        column.Kind = KeyKind::Integer;
    } else if (keyType == &tk::TypeOf<double>()) {
        column.Kind = KeyKind::Real;
    } else {
        return false;
    }
    column.RecordType = type;
    column.Items = items.data();
    column.Count = items.size();
    column.Field = property->Field;
    column.FieldIsOptional = property->FieldIsOptional;
    return true;
}

/// Calls store(position, word) for every record in position order, reading in place as
/// PrepareInPlace set up; false when a record of another type stops it.
template <class Store> bool StoreInPlace(const tk::List& records, KeyColumn& column, Store& store)
{
    const auto& items = records.Items();
    auto field = column.Field;
    bool optional = column.FieldIsOptional;
    const tk::TypeInfo* type = column.RecordType;
    // One loop per kind, so that reading a million keys branches on little but the record.
    auto readAll = [&]<class T>(auto word) {
        for (std::size_t position = 0; position < items.size(); ++position) {
            const tk::Value& record = items[position];
            std::uint64_t key = 0;
            if (!record.IsEmpty()) {
                if (record.Type() != type) {
                    return false;
                }
                if (const T* value = FieldValue<T>(field(record.Instance()), optional)) {
                    key = word(static_cast<std::uint32_t>(position), *value);
                }
            }
            store(static_cast<std::uint32_t>(position), key);
        }
        return true;
    };
    switch (column.Kind) {
    case KeyKind::Text:
        return readAll.template operator()<std::string>(
            [&column](std::uint32_t position, const std::string& text) {
                return column.TextWord(position, text);
            });
    case KeyKind::Integer:
        return readAll.template operator()<std::int32_t>(
            [](std::uint32_t, std::int32_t value) { return IntegerWord(value); });
    case KeyKind::Real:
        return readAll.template operator()<double>(
            [](std::uint32_t, double value) { return RealKey(value); });
    case KeyKind::General:
        break;
    }
    return false;
}

tk::Value ReadKey(const ValuePath& path, const tk::Value& record)
{
    try {
        return path.Read(record);
    } catch (const tk::Error&) {
        // A key that cannot be read (index out of range, missing map key) counts as nothing.
        return {};
    }
}

/// Reads every key through the boxed path into column.Boxed, and finds its kind: text when
/// all are text (or nothing), a number kind when all are numbers (32-bit integers and
/// doubles), otherwise General, compared by tk::Value::Compare.
void PrepareBoxed(const tk::List& records, std::string_view path, KeyColumn& column)
{
    const auto& items = records.Items();
    std::size_t count = items.size();
    ValuePath reader(path);
    column.Field = nullptr;
    column.Boxed.resize(count);
    bool allText = true;
    bool allNumbers = true;
    bool anyReal = false;
    for (std::size_t position = 0; position < count; ++position) {
        column.Boxed[position] = ReadKey(reader, items[position]);
        const tk::TypeInfo* type = column.Boxed[position].Type();
        if (type == nullptr) {
            continue;
        }
        bool text = type == &tk::TypeOf<std::string>();
        bool integer = type == &tk::TypeOf<std::int32_t>();
        bool real = type == &tk::TypeOf<double>();
        allText = allText && text;
        allNumbers = allNumbers && (integer || real);
        anyReal = anyReal || real;
    }
    if (!allText && !allNumbers) {
        column.Kind = KeyKind::General;
        return;
    }
    column.Kind = allText ? KeyKind::Text : (anyReal ? KeyKind::Real : KeyKind::Integer);
}

template <class Store> void StoreBoxed(KeyColumn& column, Store& store)
{
    for (std::size_t position = 0; position < column.Boxed.size(); ++position) {
        const tk::Value& key = column.Boxed[position];
        std::uint64_t word = 0;
        if (key.IsEmpty()) {
            word = 0;
        } else if (column.Kind == KeyKind::Text) {
            word = column.TextWord(static_cast<std::uint32_t>(position), key.AsString());
        } else if (column.Kind == KeyKind::Integer) {
            word = IntegerWord(key.As<std::int32_t>());
        } else {
            word = RealKey(
                key.Is<double>() ? key.As<double>() : static_cast<double>(key.As<std::int32_t>()));
        }
        store(static_cast<std::uint32_t>(position), word);
    }
}

/// Finds how the keys of `key` are read (in place when it can) and their kind.
void Prepare(const tk::List& records, const RecordSorter::Key& key, KeyColumn& column)
{
    column.Sign = key.Descending ? -1 : 1;
    if (key.Collated && !column.Collator) {
        column.Collator = std::make_unique<TextCollator>();
    }
    if (!PrepareInPlace(records, key.Path, column)) {
        PrepareBoxed(records, key.Path, column);
    }
}

/// Calls store(position, word) for every record, as Prepare set up, unless the column is
/// General. Records of mixed types found on the way turn to the boxed path, which may find
/// the column General after all.
template <class Store>
void StoreWords(
    const tk::List& records, const RecordSorter::Key& key, KeyColumn& column, Store store)
{
    if (column.Field != nullptr) {
        if (StoreInPlace(records, column, store)) {
            return;
        }
        column.SortKeys.clear();
        column.SortKeyStart.clear();
        column.SortKeyLength.clear();
        PrepareBoxed(records, key.Path, column);
    }
    if (column.Kind != KeyKind::General) {
        StoreBoxed(column, store);
    }
}

// [SECTION] Comparing positions: the full compare behind equal words

int ThreeWay(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

/// The order of the texts at two positions (nothing first), ascending.
int CompareTexts(const KeyColumn& column, std::uint32_t a, std::uint32_t b)
{
    auto first = column.TextAt(a);
    auto second = column.TextAt(b);
    if (!first || !second) {
        return ThreeWay(first.has_value(), second.has_value());
    }
    int compared = first->compare(*second);
    return ThreeWay(compared, 0);
}

/// The order of two positions by one column, in the column's direction; `wordsEqual` when the
/// caller already knows their words are equal.
int ComparePositions(const KeyColumn& column, std::uint32_t a, std::uint32_t b, bool wordsEqual)
{
    int compared = 0;
    if (column.Kind == KeyKind::General) {
        compared = tk::Value::Compare(column.Boxed[a], column.Boxed[b]);
    } else {
        // A lazy text is read once, whole: its prefix would tell no more.
        if (!wordsEqual && !(column.Lazy && column.Kind == KeyKind::Text)) {
            compared = ThreeWay(column.WordAt(a), column.WordAt(b));
        }
        if (compared == 0 && column.Kind == KeyKind::Text) {
            compared = CompareTexts(column, a, b);
        }
    }
    return column.Sign * compared;
}

/// The order of two positions by every column; the first column's words are known equal.
int CompareTied(std::span<const KeyColumn> columns, std::uint32_t a, std::uint32_t b)
{
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (int compared = ComparePositions(columns[k], a, b, k == 0)) {
            return compared;
        }
    }
    return 0;
}

// [SECTION] Radix sorts: 32-bit keys (stable, least significant digit first) and 64-bit keys

/// Sorts `words` by their 16-bit digits `digits` (least significant first), stably, skipping
/// a digit that all words share.
void RadixByDigits(std::vector<std::uint64_t>& words, std::initializer_list<int> digits)
{
    std::size_t count = words.size();
    std::unique_ptr<std::uint64_t[]> spare;
    std::uint64_t* from = words.data();
    std::uint64_t* to = nullptr;
    std::vector<std::uint32_t> starts(1 << 16);
    for (int shift : digits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (std::size_t i = 0; i < count; ++i) {
            ++starts[(from[i] >> shift) & 0xFFFF];
        }
        if (count == 0 || starts[(from[0] >> shift) & 0xFFFF] == count) {
            continue;
        }
        if (!spare) {
            spare = std::make_unique_for_overwrite<std::uint64_t[]>(count);
            to = spare.get();
        }
        std::uint32_t total = 0;
        for (auto& start : starts) {
            total += std::exchange(start, total);
        }
        for (std::size_t i = 0; i < count; ++i) {
            to[starts[(from[i] >> shift) & 0xFFFF]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != words.data()) {
        std::copy(from, from + count, words.data());
    }
}

// 12 bytes, so that the entries of a ten-million-record sort take 120 MB, not 160.
#pragma pack(push, 4)
/// One record to order: its first key's word (already in the sort's direction) and its rank,
/// its row in the previous order, which breaks ties.
struct Entry {
    std::uint64_t Word;
    std::uint32_t Rank;
};
#pragma pack(pop)
static_assert(sizeof(Entry) == 12);

bool WordThenRank(const Entry& a, const Entry& b)
{
    return a.Word != b.Word ? a.Word < b.Word : a.Rank < b.Rank;
}

/// An in-place radix sort of entries by word then rank, most significant byte first (bytes 0 to
/// 7 of the word, then 8 to 11 of the rank). Short ranges are sorted by comparison.
void RadixSortEntries(Entry* first, Entry* last, int byte)
{
    constexpr std::ptrdiff_t shortRange = 64;
    while (last - first > shortRange && byte < 12) {
        auto digit = [byte](const Entry& entry) -> std::uint32_t {
            return byte < 8 ? static_cast<std::uint32_t>(entry.Word >> (56 - 8 * byte)) & 0xFF
                            : (entry.Rank >> (24 - 8 * (byte - 8))) & 0xFF;
        };
        std::array<std::size_t, 256> counts {};
        for (Entry* entry = first; entry != last; ++entry) {
            ++counts[digit(*entry)];
        }
        if (counts[digit(*first)] == static_cast<std::size_t>(last - first)) {
            ++byte;
            continue;
        }
        std::array<Entry*, 256> heads {};
        std::array<Entry*, 256> tails {};
        Entry* next = first;
        for (std::size_t d = 0; d < 256; ++d) {
            heads[d] = next;
            next += counts[d];
            tails[d] = next;
        }
        // Each entry is swapped straight into its bucket, cycle by cycle (American flag sort).
        for (std::size_t d = 0; d < 256; ++d) {
            while (heads[d] != tails[d]) {
                Entry moving = *heads[d];
                std::uint32_t target = digit(moving);
                while (target != d) {
                    std::swap(moving, *heads[target]++);
                    target = digit(moving);
                }
                *heads[d]++ = moving;
            }
        }
        Entry* bucket = first;
        for (std::size_t d = 0; d < 256; ++d) {
            RadixSortEntries(bucket, bucket + counts[d], byte + 1);
            bucket += counts[d];
        }
        return;
    }
    std::sort(first, last, &WordThenRank);
}

// [SECTION] Sort, and the placement of one record

/// The rank of every position: its row in `previous` (the position itself when empty).
template <class Write>
void WriteRanks(std::span<const std::uint32_t> previous, std::size_t count, Write write)
{
    if (previous.empty()) {
        for (std::size_t position = 0; position < count; ++position) {
            write(static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(position));
        }
        return;
    }
    for (std::size_t row = 0; row < previous.size(); ++row) {
        write(previous[row], static_cast<std::uint32_t>(row));
    }
}

std::uint32_t PositionAt(std::span<const std::uint32_t> previous, std::uint32_t rank)
{
    return previous.empty() ? rank : previous[rank];
}

/// Whether records in a sorted sequence of `count` may repeat: `sameKeys(i)` tells whether the
/// i-th has the keys of the one before it, `positionAt(i)` its position in `items`. Equal
/// records have equal keys, so only a group of equal keys can hold a record twice; the records
/// of a short group are compared with each other, a long one counts as repeating.
template <class SameKeys, class PositionOf>
bool MayRepeat(const tk::Value* items, std::size_t count, SameKeys sameKeys, PositionOf positionAt)
{
    constexpr std::size_t longestSearched = 8;
    std::size_t group = 0;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i < count && sameKeys(i)) {
            if (i - group >= longestSearched) {
                return true;
            }
            continue;
        }
        for (std::size_t a = group; a + 1 < i; ++a) {
            for (std::size_t b = a + 1; b < i; ++b) {
                if (items[positionAt(a)] == items[positionAt(b)]) {
                    return true;
                }
            }
        }
        group = i;
    }
    return false;
}

/// One 32-bit integer key: a stable radix sort of (key, rank) words, made in position order.
/// `repeats`: whether a record of `items` may be there twice.
std::vector<std::uint32_t> IntegerOrder(std::vector<std::uint64_t>& words,
    std::span<const std::uint32_t> previous, const tk::Value* items, bool& repeats)
{
    WriteRanks(previous, words.size(),
        [&](std::uint32_t position, std::uint32_t rank) { words[position] |= rank; });
    // The rank digits only matter when the words are not in rank order already.
    if (previous.empty()) {
        RadixByDigits(words, { 32, 48 });
    } else {
        RadixByDigits(words, { 0, 16, 32, 48 });
    }
    std::vector<std::uint32_t> order(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        order[i] = PositionAt(previous, static_cast<std::uint32_t>(words[i]));
    }
    repeats = MayRepeat(
        items, order.size(),
        [&](std::size_t i) { return (words[i] >> 32) == (words[i - 1] >> 32); },
        [&](std::size_t i) { return order[i]; });
    return order;
}

/// Throws tk::ArgumentError unless the General column's keys all compare with each other:
/// a key that does not compare refuses the sort even where the keys before it never tie.
void CheckComparable(const KeyColumn& column)
{
    const auto& keys = column.Boxed;
    auto first = std::find_if(
        keys.begin(), keys.end(), [](const tk::Value& key) { return !key.IsEmpty(); });
    if (first == keys.end()) {
        return;
    }
    for (auto key = first; key != keys.end(); ++key) {
        if (!key->IsEmpty() && (key == first || key->Type() != first->Type())) {
            tk::Value::Compare(*first, *key);
        }
    }
}

/// Keys that do not all reduce to words: a stable sort of the previous order by the full
/// comparison of every column.
std::vector<std::uint32_t> GeneralOrder(
    std::span<const KeyColumn> columns, std::span<const std::uint32_t> previous, std::size_t count)
{
    for (const auto& column : columns) {
        if (column.Kind == KeyKind::General) {
            CheckComparable(column);
        }
    }
    std::vector<std::uint32_t> order(count);
    for (std::size_t row = 0; row < count; ++row) {
        order[row] = PositionAt(previous, static_cast<std::uint32_t>(row));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (const auto& column : columns) {
            if (int compared = ComparePositions(column, a, b, false)) {
                return compared < 0;
            }
        }
        return false;
    });
    return order;
}

} // namespace

std::vector<std::uint32_t> RecordSorter::Sort(const tk::List& records,
    std::span<const std::uint32_t> previous, std::string_view path, bool descending)
{
    Key key { std::string(path), descending };
    return Sort(records, previous, std::span(&key, 1));
}

std::vector<std::uint32_t> RecordSorter::Sort(const tk::List& records,
    std::span<const std::uint32_t> previous, std::span<const Key> keys, bool* distinct)
{
    // Whether a record may be there twice, as the groups of equal keys tell (MayRepeat); a
    // sort that does not look proves nothing.
    auto report = [distinct](bool repeats) {
        if (distinct != nullptr) {
            *distinct = !repeats;
        }
    };
    report(true);
    const tk::Value* items = records.Items().data();

    std::size_t count = records.Count();
    std::vector<KeyColumn> columns(keys.size());
    auto& lead = columns[0];
    Prepare(records, keys[0], lead);
    auto isGeneral = [](const KeyColumn& column) { return column.Kind == KeyKind::General; };

    // One integer key: (key, rank) words, sorted stably in two (or four) 16-bit passes.
    if (keys.size() == 1 && lead.Kind == KeyKind::Integer) {
        std::vector<std::uint64_t> words(count);
        bool anyNothing = false;
        StoreWords(records, keys[0], lead, [&](std::uint32_t position, std::uint64_t word) {
            anyNothing = anyNothing || word == 0;
            words[position] = (word - 1) << 32;
        });
        if (lead.Kind == KeyKind::Integer && !anyNothing) {
            if (keys[0].Descending) {
                for (auto& word : words) {
                    word ^= 0xFFFF'FFFF'0000'0000ULL;
                }
            }
            bool repeats = true;
            auto order = IntegerOrder(words, previous, items, repeats);
            report(repeats);
            return order;
        }
    }

    for (std::size_t k = 1; k < keys.size(); ++k) {
        Prepare(records, keys[k], columns[k]);
    }
    // The words of every later key that is not read lazily, and of the first key when the
    // entries do not hold them.
    auto storeWords = [&](std::size_t k) {
        auto& words = columns[k].Words;
        words.resize(count);
        StoreWords(records, keys[k], columns[k],
            [&words](std::uint32_t position, std::uint64_t word) { words[position] = word; });
    };

    // Entries of (first key's word, rank) in position order, unless a key has no words.
    std::unique_ptr<Entry[]> entries;
    std::uint64_t flip = keys[0].Descending ? ~std::uint64_t { 0 } : 0;
    if (std::none_of(columns.begin(), columns.end(), isGeneral)) {
        entries = std::make_unique_for_overwrite<Entry[]>(count);
        StoreWords(records, keys[0], lead, [&](std::uint32_t position, std::uint64_t word) {
            entries[position].Word = word ^ flip;
        });
    }
    // The first key read every record in place, so every record is of the type the later keys
    // read in place: those are read only where the keys before them tie, as most never do.
    bool leadInPlace = entries && lead.Field != nullptr;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        auto& column = columns[k];
        if (leadInPlace && column.Field != nullptr && !column.Collator) {
            column.Lazy = true;
        } else if (!isGeneral(column)) {
            storeWords(k);
        }
    }

    // Keys that do not all reduce to words.
    if (std::any_of(columns.begin(), columns.end(), isGeneral)) {
        if (!isGeneral(lead)) {
            lead.Words.resize(count);
            if (entries) {
                for (std::size_t position = 0; position < count; ++position) {
                    lead.Words[position] = entries[position].Word ^ flip;
                }
            } else {
                storeWords(0);
            }
        }
        entries.reset();
        return GeneralOrder(columns, previous, count);
    }

    // Otherwise: an in-place radix sort of the entries, then a comparison sort of the runs of
    // equal words by the full keys.
    WriteRanks(previous, count,
        [&](std::uint32_t position, std::uint32_t rank) { entries[position].Rank = rank; });
    Entry* first = entries.get();
    Entry* last = first + count;
    RadixSortEntries(first, last, 0);
    auto positionOf = [&](const Entry* entries) {
        return
            [&previous, entries](std::size_t i) { return PositionAt(previous, entries[i].Rank); };
    };
    bool repeats = false;
    if (keys.size() > 1 || lead.Kind == KeyKind::Text) {
        auto compare = [&](const Entry& a, const Entry& b) {
            return CompareTied(columns, PositionAt(previous, a.Rank), PositionAt(previous, b.Rank));
        };
        for (Entry* run = first; run != last;) {
            Entry* end = run + 1;
            while (end != last && end->Word == run->Word) {
                ++end;
            }
            if (end - run == 2) {
                // The common run: its ranks ascend already.
                int compared = compare(run[0], run[1]);
                if (compared > 0) {
                    std::swap(run[0], run[1]);
                }
                repeats = repeats
                    || (compared == 0
                        && items[PositionAt(previous, run[0].Rank)]
                            == items[PositionAt(previous, run[1].Rank)]);
            } else if (end - run > 2) {
                std::sort(run, end, [&](const Entry& a, const Entry& b) {
                    int compared = compare(a, b);
                    return compared != 0 ? compared < 0 : a.Rank < b.Rank;
                });
                repeats = repeats
                    || MayRepeat(
                        items, static_cast<std::size_t>(end - run),
                        [&](std::size_t i) { return compare(run[i - 1], run[i]) == 0; },
                        positionOf(run));
            }
            run = end;
        }
    } else {
        // One key without a full compare: equal words are equal keys.
        repeats = MayRepeat(
            items, count, [&](std::size_t i) { return first[i].Word == first[i - 1].Word; },
            positionOf(first));
    }
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = PositionAt(previous, first[i].Rank);
    }
    report(repeats);
    return order;
}

RecordSorter::Comparer::Comparer(std::span<const Key> keys)
{
    for (const auto& key : keys) {
        paths_.emplace_back(key.Path);
        signs_.push_back(key.Descending ? -1 : 1);
        collated_.push_back(key.Collated);
        if (key.Collated && !collator_) {
            collator_ = std::make_unique<TextCollator>();
        }
    }
}

int RecordSorter::Comparer::CompareKey(std::size_t k, const tk::Value& a, const tk::Value& b) const
{
    if (collated_[k] && a.Is<std::string>() && b.Is<std::string>()) {
        return collator_->Compare(a.AsString(), b.AsString());
    }
    return tk::Value::Compare(a, b);
}

RecordSorter::Comparer::~Comparer() = default;

std::vector<tk::Value> RecordSorter::Comparer::Read(const tk::Value& record) const
{
    std::vector<tk::Value> values;
    values.reserve(paths_.size());
    for (const auto& path : paths_) {
        values.push_back(ReadKey(path, record));
    }
    return values;
}

int RecordSorter::Comparer::operator()(const std::vector<tk::Value>& a, const tk::Value& b) const
{
    for (std::size_t k = 0; k < paths_.size(); ++k) {
        if (int compared = CompareKey(k, a[k], ReadKey(paths_[k], b))) {
            return signs_[k] * compared;
        }
    }
    return 0;
}

int RecordSorter::Comparer::operator()(const tk::Value& a, const tk::Value& b) const
{
    return (*this)(Read(a), b);
}

std::size_t RecordSorter::RowFor(const tk::List& records, const RowOrder& order,
    std::uint32_t position, std::span<const Key> keys)
{
    Comparer compare(keys);
    const auto& items = records.Items();
    auto key = compare.Read(items[position]);
    auto before = [&](std::uint32_t other) {
        int compared = -compare(key, items[other]);
        return compared < 0 || (compared == 0 && other < position);
    };
    return order.PartitionPoint(before);
}

std::optional<std::size_t> RecordSorter::RowOfRemoved(const tk::List& records,
    std::span<const tk::Value> removed, std::uint32_t first, std::size_t added,
    const RowOrder& order, std::uint32_t position, std::span<const Key> keys)
{
    const auto& items = records.Items();
    auto count = static_cast<std::uint32_t>(removed.size());
    // The record each old position held before the removal.
    auto recordAt = [&](std::uint32_t old) -> const tk::Value& {
        if (old < first) {
            return items[old];
        }
        return old < first + count ? removed[old - first] : items[old - count + added];
    };
    try {
        Comparer compare(keys);
        auto key = compare.Read(recordAt(position));
        auto before = [&](std::uint32_t other) {
            int compared = -compare(key, recordAt(other));
            return compared < 0 || (compared == 0 && other < position);
        };
        std::size_t row = order.PartitionPoint(before);
        if (row < order.Size() && order.At(row) == position) {
            return row;
        }
    } catch (const tk::Error&) {
        // Keys that no longer compare: the caller looks for the position itself.
    }
    return std::nullopt;
}

} // namespace grid
