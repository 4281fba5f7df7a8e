// List: a growable, ordered list of values with reference identity, indexable by integer.
// Mutations go through virtual hooks so an observable list can report them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "toolkit/Enumerable.h"
#include "toolkit/Object.h"

namespace tk {

class List : public Object, public Enumerable {
    TK_OBJECT_DESCRIBED(List, Object)
public:
    /// Adds the integer indexer and Count, so value paths such as Items[0] read lists.
    static void DescribeType(TypeInfo& type);

    List() = default;
    List(std::initializer_list<Value> items);
    explicit List(std::vector<Value> items);

    std::size_t Count() const override { return items_.size(); }
    Value ItemAt(std::size_t index) const override;
    const Value& operator[](std::size_t index) const;
    const Value& ItemRef(std::size_t index, Value&) const override { return (*this)[index]; }
    std::int32_t IndexOfItem(const Value& item) const override { return IndexOf(item); }
    const std::vector<Value>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    void Add(const Value& item);
    void Insert(std::size_t index, const Value& item);
    void RemoveAt(std::size_t index);
    /// Removes the first item equal to `item`; false when there is none.
    bool Remove(const Value& item);
    void Set(std::size_t index, const Value& item);
    void Move(std::size_t oldIndex, std::size_t newIndex);
    void Clear();
    void Reserve(std::size_t capacity) { items_.reserve(capacity); }

    /// First position of an item equal to `item` (equality as the item's type defines it), or -1.
    std::int32_t IndexOf(const Value& item) const;
    bool Contains(const Value& item) const { return IndexOf(item) >= 0; }

protected:
    virtual void InsertItem(std::size_t index, const Value& item);
    virtual void RemoveItem(std::size_t index);
    virtual void SetItem(std::size_t index, const Value& item);
    virtual void MoveItem(std::size_t oldIndex, std::size_t newIndex);
    virtual void ClearItems();
    void CheckIndex(std::size_t index, std::size_t limit) const;

    std::vector<Value> items_;
};

} // namespace tk
