#include "grid/RecordSorter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "grid/ValuePath.h"

namespace grid {

namespace {

/// One record to order: its key as an unsigned number whose order is the key's, its row in
/// the previous order (which ties keep) and its position in the records.
struct Entry {
    std::uint64_t Key;
    std::uint32_t Rank;
    std::uint32_t Position;
};

enum class KeyKind { Text, Integer, Real };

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

std::uint64_t IntegerKey(std::int32_t value)
{
    return static_cast<std::uint32_t>(value) ^ 0x8000'0000U;
}

std::uint64_t RealKey(double value)
{
    // -0 and +0 compare equal, so they must tie.
    if (value == 0) {
        value = 0;
    }
    auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t sign = 1ULL << 63;
    return (bits & sign) != 0 ? ~bits : bits | sign;
}

/// The keys of one sort: entries for readable keys and, in previous order, the positions
/// whose key is nothing.
struct Keys {
    KeyKind Kind = KeyKind::Text;
    std::vector<Entry> Entries;
    std::vector<std::uint32_t> Empty;
    /// Integer keys packed with their row (key in the high half), in previous order.
    std::vector<std::uint64_t> Words;
    /// Keys read through the boxed path, by position.
    std::vector<tk::Value> Boxed;
    /// The member read in place, for the full compare of texts with equal prefixes.
    const void* (*Field)(const void*) = nullptr;
    bool FieldIsOptional = false;
};

/// The member of type T (or std::optional<T>) at `member`, or null when it holds nothing.
template <class T> const T* FieldValue(const void* member, bool optional)
{
    if (!optional) {
        return static_cast<const T*>(member);
    }
    const auto* value = static_cast<const std::optional<T>*>(member);
    return value->has_value() ? &**value : nullptr;
}

/// The text key at a position, for ties of the prefix: read again from the record.
struct InPlaceText {
    const tk::Value* Items;
    const void* (*Field)(const void*);
    bool Optional;
    std::string_view operator()(std::uint32_t position) const
    {
        return *FieldValue<std::string>(Field(Items[position].Instance()), Optional);
    }
};

struct BoxedText {
    const tk::Value* Boxed;
    std::string_view operator()(std::uint32_t position) const { return Boxed[position].AsString(); }
};

/// Numbers need no tie compare beyond their bits.
struct NoText { };

std::uint32_t PositionAt(std::span<const std::uint32_t> previous, std::size_t row)
{
    return previous.empty() ? static_cast<std::uint32_t>(row) : previous[row];
}

/// Reads every key in place when all records are of one described type whose member `path`
/// names is text, a 32-bit integer or a double. False when they are not.
bool ReadInPlace(const tk::List& records, std::span<const std::uint32_t> previous,
    std::string_view path, Keys& keys)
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
        keys.Kind = KeyKind::Text;
    } else if (keyType == &tk::TypeOf<std::int32_t>()) {
        keys.Kind = KeyKind::Integer;
    } else if (keyType == &tk::TypeOf<double>()) {
        keys.Kind = KeyKind::Real;
    } else {
        return false;
    }
    std::size_t count = items.size();
    if (keys.Kind == KeyKind::Integer) {
        keys.Words.reserve(count);
    } else {
        keys.Entries.reserve(count);
    }
    auto field = property->Field;
    bool optional = property->FieldIsOptional;
    keys.Field = field;
    keys.FieldIsOptional = optional;
    for (std::size_t row = 0; row < count; ++row) {
        std::uint32_t position = PositionAt(previous, row);
        const tk::Value& record = items[position];
        if (record.IsEmpty()) {
            keys.Empty.push_back(position);
            continue;
        }
        // Records of another type read through the boxed path.
        if (record.Type() != type) {
            return false;
        }
        const void* member = field(record.Instance());
        auto rank = static_cast<std::uint32_t>(row);
        std::optional<std::uint64_t> key;
        switch (keys.Kind) {
        case KeyKind::Text:
            if (const auto* text = FieldValue<std::string>(member, optional)) {
                key = TextPrefix(*text);
            }
            break;
        case KeyKind::Integer:
            if (const auto* value = FieldValue<std::int32_t>(member, optional)) {
                key = IntegerKey(*value);
            }
            break;
        case KeyKind::Real:
            if (const auto* value = FieldValue<double>(member, optional)) {
                key = RealKey(*value);
            }
            break;
        }
        if (key && keys.Kind == KeyKind::Integer) {
            keys.Words.push_back((*key << 32) | rank);
        } else if (key) {
            keys.Entries.push_back({ *key, rank, position });
        } else {
            keys.Empty.push_back(position);
        }
    }
    return true;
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

/// Reads every key through the boxed path; true when they all are text, or all numbers
/// (32-bit integers and doubles), or nothing. Otherwise Boxed holds them for the general
/// comparison.
bool ReadBoxed(const tk::List& records, std::span<const std::uint32_t> previous,
    std::string_view path, Keys& keys)
{
    const auto& items = records.Items();
    std::size_t count = items.size();
    ValuePath reader(path);
    keys.Boxed.resize(count);
    bool allText = true;
    bool allNumbers = true;
    bool anyReal = false;
    for (std::size_t position = 0; position < count; ++position) {
        keys.Boxed[position] = ReadKey(reader, items[position]);
        const tk::TypeInfo* type = keys.Boxed[position].Type();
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
        return false;
    }
    keys.Kind = allText ? KeyKind::Text : (anyReal ? KeyKind::Real : KeyKind::Integer);
    keys.Entries.reserve(count);
    for (std::size_t row = 0; row < count; ++row) {
        std::uint32_t position = PositionAt(previous, row);
        const tk::Value& key = keys.Boxed[position];
        auto rank = static_cast<std::uint32_t>(row);
        if (key.IsEmpty()) {
            keys.Empty.push_back(position);
        } else if (keys.Kind == KeyKind::Text) {
            keys.Entries.push_back({ TextPrefix(key.AsString()), rank, position });
        } else if (keys.Kind == KeyKind::Integer) {
            keys.Words.push_back((IntegerKey(key.As<std::int32_t>()) << 32) | rank);
        } else {
            double value
                = key.Is<double>() ? key.As<double>() : static_cast<double>(key.As<std::int32_t>());
            keys.Entries.push_back({ RealKey(value), rank, position });
        }
    }
    return true;
}

template <bool Descending, class Texts> void SortEntries(Keys& keys, Texts texts)
{
    std::sort(keys.Entries.begin(), keys.Entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.Key != b.Key) {
            return Descending ? b.Key < a.Key : a.Key < b.Key;
        }
        if constexpr (!std::is_same_v<Texts, NoText>) {
            int compared = texts(a.Position).compare(texts(b.Position));
            if (compared != 0) {
                return Descending ? compared > 0 : compared < 0;
            }
        }
        return a.Rank < b.Rank;
    });
}

/// 32-bit integer keys: a stable radix sort (two 16-bit passes) of key and row packed into one
/// word; the entries are in previous order, which equal keys keep.
std::vector<std::uint32_t> IntegerOrder(
    Keys& keys, std::span<const std::uint32_t> previous, bool descending)
{
    auto& words = keys.Words;
    std::size_t count = words.size();
    if (descending) {
        for (auto& word : words) {
            word ^= 0xFFFF'FFFF'0000'0000ULL;
        }
    }
    auto spare = std::make_unique_for_overwrite<std::uint64_t[]>(count);
    std::uint64_t* from = words.data();
    std::uint64_t* to = spare.get();
    std::vector<std::uint32_t> starts(1 << 16);
    for (int shift : { 32, 48 }) {
        std::fill(starts.begin(), starts.end(), 0);
        for (std::size_t i = 0; i < count; ++i) {
            ++starts[(from[i] >> shift) & 0xFFFF];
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
    std::vector<std::uint32_t> order;
    order.reserve(count + keys.Empty.size());
    if (!descending) {
        order.insert(order.end(), keys.Empty.begin(), keys.Empty.end());
    }
    for (std::size_t i = 0; i < count; ++i) {
        order.push_back(PositionAt(previous, static_cast<std::uint32_t>(from[i])));
    }
    if (descending) {
        order.insert(order.end(), keys.Empty.begin(), keys.Empty.end());
    }
    return order;
}

std::vector<std::uint32_t> GeneralOrder(
    const Keys& keys, std::span<const std::uint32_t> previous, bool descending)
{
    std::size_t count = keys.Boxed.size();
    std::vector<std::uint32_t> order(count);
    for (std::size_t row = 0; row < count; ++row) {
        order[row] = PositionAt(previous, row);
    }
    int sign = descending ? -1 : 1;
    const auto& boxed = keys.Boxed;
    std::stable_sort(order.begin(), order.end(), [&boxed, sign](std::uint32_t a, std::uint32_t b) {
        return sign * tk::Value::Compare(boxed[a], boxed[b]) < 0;
    });
    return order;
}

} // namespace

std::vector<std::uint32_t> RecordSorter::Sort(const tk::List& records,
    std::span<const std::uint32_t> previous, std::string_view path, bool descending)
{
    Keys keys;
    if (!ReadInPlace(records, previous, path, keys)) {
        keys = Keys();
        if (!ReadBoxed(records, previous, path, keys)) {
            return GeneralOrder(keys, previous, descending);
        }
    }
    if (keys.Kind == KeyKind::Integer) {
        return IntegerOrder(keys, previous, descending);
    }
    auto sortBy = [&](auto texts) {
        if (descending) {
            SortEntries<true>(keys, texts);
        } else {
            SortEntries<false>(keys, texts);
        }
    };
    if (keys.Kind != KeyKind::Text) {
        sortBy(NoText {});
    } else if (keys.Field != nullptr) {
        sortBy(InPlaceText { records.Items().data(), keys.Field, keys.FieldIsOptional });
    } else {
        sortBy(BoxedText { keys.Boxed.data() });
    }
    std::vector<std::uint32_t> order;
    order.reserve(keys.Entries.size() + keys.Empty.size());
    if (!descending) {
        order.insert(order.end(), keys.Empty.begin(), keys.Empty.end());
    }
    for (const auto& entry : keys.Entries) {
        order.push_back(entry.Position);
    }
    if (descending) {
        order.insert(order.end(), keys.Empty.begin(), keys.Empty.end());
    }
    return order;
}

std::size_t RecordSorter::RowFor(const tk::List& records, const RowOrder& order,
    std::uint32_t position, std::string_view path, bool descending)
{
    ValuePath reader(path);
    const auto& items = records.Items();
    tk::Value key = ReadKey(reader, items[position]);
    int sign = descending ? -1 : 1;
    auto before = [&](std::uint32_t other) {
        int compared = sign * tk::Value::Compare(ReadKey(reader, items[other]), key);
        return compared < 0 || (compared == 0 && other < position);
    };
    return order.PartitionPoint(before);
}

std::optional<std::size_t> RecordSorter::RowOfRemoved(const tk::List& records,
    std::span<const tk::Value> removed, std::uint32_t first, std::size_t added,
    const RowOrder& order, std::uint32_t position, std::string_view path, bool descending)
{
    ValuePath reader(path);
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
        tk::Value key = ReadKey(reader, recordAt(position));
        int sign = descending ? -1 : 1;
        auto before = [&](std::uint32_t other) {
            int compared = sign * tk::Value::Compare(ReadKey(reader, recordAt(other)), key);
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
