#include "grid/RecordPositionIndex.h"

#include <functional>
#include <string>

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

} // namespace

void RecordPositionIndex::Reset(std::shared_ptr<const tk::List> records)
{
    records_ = std::move(records);
    data_ = records_ && !records_->Items().empty() ? records_->Items().data() : nullptr;
    size_ = records_ ? records_->Count() : 0;
    indexed_ = 0;
    used_ = 0;
    slots_.clear();
    slots_.shrink_to_fit();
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

std::int32_t RecordPositionIndex::IndexOf(const tk::Value& item)
{
    Revalidate();
    if (!records_) {
        return -1;
    }
    std::uint32_t hash = HashOf(item);
    if (!slots_.empty()) {
        const Slot& slot = Probe(item, hash);
        if (slot.PositionPlusOne != 0) {
            return static_cast<std::int32_t>(slot.PositionPlusOne - 1);
        }
    }
    // Not among the indexed prefix: index onwards until the item turns up.
    while (indexed_ < size_) {
        std::size_t position = indexed_;
        std::int32_t first = IndexNext();
        if (static_cast<std::size_t>(first) == position && data_[position] == item) {
            return first;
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
    // The item is at `hint`; its first position is there or before it.
    while (indexed_ <= hint) {
        IndexNext();
    }
    return static_cast<std::int32_t>(Probe(item, HashOf(item)).PositionPlusOne - 1);
}

std::int32_t RecordPositionIndex::IndexNext()
{
    if ((used_ + 1) * 2 > slots_.size()) {
        Grow();
    }
    std::size_t position = indexed_++;
    const tk::Value& item = data_[position];
    std::uint32_t hash = HashOf(item);
    Slot& slot = Probe(item, hash);
    if (slot.PositionPlusOne == 0) {
        slot.PositionPlusOne = static_cast<std::uint32_t>(position + 1);
        ++used_;
    }
    return static_cast<std::int32_t>(slot.PositionPlusOne - 1);
}

RecordPositionIndex::Slot& RecordPositionIndex::Probe(const tk::Value& item, std::uint32_t hash)
{
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.PositionPlusOne == 0 || data_[slot.PositionPlusOne - 1] == item) {
            return slot;
        }
    }
}

void RecordPositionIndex::Grow()
{
    std::size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
    // A complete index of a long list is likely: size for it at once rather than doubling.
    if (indexed_ > 4096) {
        while (capacity < size_ * 2) {
            capacity *= 2;
        }
    }
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot {});
    std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.PositionPlusOne != 0) {
            std::size_t i = HashOf(data_[slot.PositionPlusOne - 1]) & mask;
            while (slots_[i].PositionPlusOne != 0) {
                i = (i + 1) & mask;
            }
            slots_[i] = slot;
        }
    }
}

} // namespace grid
