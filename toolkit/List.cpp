#include "toolkit/List.h"

#include <cstring>
#include <new>

namespace tk {

void List::DescribeType(TypeInfo& type)
{
    type.SetIndexer(
        { &TypeOf<std::int32_t>(), [](const void* self, const Value& index) {
             const auto& list = *static_cast<const List*>(static_cast<const Object*>(self));
             auto i = index.As<std::int32_t>();
             if (i < 0) {
                 throw IndexOutOfRangeError("Index was out of range. Must be non-negative.");
             }
             return list.ItemAt(static_cast<std::size_t>(i));
         } });
    type.AddProperty(
        { .Name = "Count", .Type = &TypeOf<std::int32_t>(), .Get = [](const void* self) {
             return Value(static_cast<std::int32_t>(
                 static_cast<const List*>(static_cast<const Object*>(self))->Count()));
         } });
}

const Enumerable* Enumerable::From(const Value& value)
{
    auto object = value.AsObject();
    return object ? dynamic_cast<const Enumerable*>(object.get()) : nullptr;
}

std::int32_t Enumerable::IndexOfItem(const Value& item) const
{
    Value scratch;
    for (std::size_t i = 0, count = Count(); i < count; ++i) {
        if (ItemRef(i, scratch) == item) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

List::List(std::initializer_list<Value> items)
    : items_(items)
{
}

List::List(std::vector<Value> items)
    : items_(std::move(items))
{
}

Value List::ItemAt(std::size_t index) const
{
    CheckIndex(index, items_.size());
    return items_[index];
}

const Value& List::operator[](std::size_t index) const
{
    CheckIndex(index, items_.size());
    return items_[index];
}

void List::CheckIndex(std::size_t index, std::size_t limit) const
{
    if (index >= limit) {
        throw IndexOutOfRangeError(
            "Index was out of range. Must be non-negative and less than the size of the list.");
    }
}

void List::Add(const Value& item)
{
    InsertItem(items_.size(), item);
}

void List::Insert(std::size_t index, const Value& item)
{
    CheckIndex(index, items_.size() + 1);
    InsertItem(index, item);
}

void List::RemoveAt(std::size_t index)
{
    CheckIndex(index, items_.size());
    RemoveItem(index);
}

bool List::Remove(const Value& item)
{
    auto index = IndexOf(item);
    if (index < 0) {
        return false;
    }
    RemoveItem(static_cast<std::size_t>(index));
    return true;
}

void List::Set(std::size_t index, const Value& item)
{
    CheckIndex(index, items_.size());
    SetItem(index, item);
}

void List::Move(std::size_t oldIndex, std::size_t newIndex)
{
    CheckIndex(oldIndex, items_.size());
    CheckIndex(newIndex, items_.size());
    MoveItem(oldIndex, newIndex);
}

void List::Clear()
{
    ClearItems();
}

std::int32_t List::IndexOf(const Value& item) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == item) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// Inserts and removals in the middle move the items behind as bytes, one memmove instead of
// a move assignment per item. A Value is trivially relocatable: its bytes copied elsewhere are
// the same value there (an inline value, or a shared pointer, which points at its control
// block and never into itself). After a move the slot it left holds a stale copy of the bytes,
// which is overwritten by constructing in place, never destroyed.

namespace {

void MoveBytes(Value* to, const Value* from, std::size_t count)
{
    std::memmove(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(Value));
}

} // namespace

void List::InsertItem(std::size_t index, const Value& item)
{
    // Copied first: `item` may be one of the items about to move.
    Value copy(item);
    items_.emplace_back();
    Value* at = items_.data() + index;
    std::size_t behind = items_.size() - 1 - index;
    if (behind > 0) {
        // The new last item is empty and holds nothing to lose.
        MoveBytes(at + 1, at, behind);
        new (at) Value(std::move(copy));
    } else {
        *at = std::move(copy);
    }
}

void List::RemoveItem(std::size_t index)
{
    // Released once the list is whole again.
    Value removed = std::move(items_[index]);
    Value* at = items_.data() + index;
    std::size_t behind = items_.size() - 1 - index;
    if (behind > 0) {
        MoveBytes(at, at + 1, behind);
        new (&items_.back()) Value();
    }
    items_.pop_back();
}

void List::SetItem(std::size_t index, const Value& item)
{
    items_[index] = item;
}

void List::MoveItem(std::size_t oldIndex, std::size_t newIndex)
{
    Value item = std::move(items_[oldIndex]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(oldIndex));
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(newIndex), std::move(item));
}

void List::ClearItems()
{
    items_.clear();
}

} // namespace tk
