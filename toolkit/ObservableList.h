// ObservableList<Record>: an ObservableCollection of the caller's own records, added, replaced
// and read as that record type instead of as tk::Value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <boost/describe/members.hpp>
#include <boost/range/adaptor/transformed.hpp>

#include "toolkit/Errors.h"
#include "toolkit/ObservableCollection.h"

namespace tk {

/// Records of type `Record` (a struct described with BOOST_DESCRIBE_STRUCT), each held once by
/// shared pointer, in a list that reports every change exactly as ObservableCollection does:
/// grids and list views follow it as they follow any observable collection, reading the
/// records where they are. Records given by value move into the list once; records given by
/// pointer are held as they are, so the caller's pointer and the list's are the same record.
/// The untyped members of List stay usable but take only records of this type.
template <class Record>
requires boost::describe::has_describe_members<Record>::value class ObservableList
    : public ObservableCollection {
public:
    static const TypeInfo& StaticType()
    {
        static TypeInfo& info
            = detail::MakeObjectType(detail::DemangledName(typeid(ObservableList).name()).c_str(),
                &ObservableCollection::StaticType());
        return info;
    }
    const TypeInfo& GetType() const override { return StaticType(); }

    ObservableList() = default;
    explicit ObservableList(std::vector<Record> records)
    {
        Reserve(records.size());
        for (auto& record : records) {
            items_.emplace_back(std::make_shared<Record>(std::move(record)));
        }
    }
    explicit ObservableList(std::vector<std::shared_ptr<Record>> records)
    {
        Reserve(records.size());
        for (auto& record : records) {
            Value item(std::move(record));
            Check(item);
            items_.push_back(std::move(item));
        }
    }

    /// The record at `index`, where the list holds it; throws tk::IndexOutOfRangeError past
    /// the end.
    const Record& operator[](std::size_t index) const
    {
        CheckIndex(index, items_.size());
        return RecordOf(items_[index]);
    }
    /// The record at `index` as the pointer the list holds; throws tk::IndexOutOfRangeError
    /// past the end.
    std::shared_ptr<Record> At(std::size_t index) const
    {
        CheckIndex(index, items_.size());
        return items_[index].template As<std::shared_ptr<Record>>();
    }
    /// The records in order, as a range over the list.
    auto Records() const { return items_ | boost::adaptors::transformed(&RecordOf); }

    void Add(Record record) { List::Add(Value(std::make_shared<Record>(std::move(record)))); }
    void Add(std::shared_ptr<Record> record) { List::Add(Value(std::move(record))); }
    void Insert(std::size_t index, Record record)
    {
        List::Insert(index, Value(std::make_shared<Record>(std::move(record))));
    }
    void Insert(std::size_t index, std::shared_ptr<Record> record)
    {
        List::Insert(index, Value(std::move(record)));
    }
    /// Puts `record` in the place of the record at `index`: one Replace change.
    void Replace(std::size_t index, Record record)
    {
        List::Set(index, Value(std::make_shared<Record>(std::move(record))));
    }
    void Replace(std::size_t index, std::shared_ptr<Record> record)
    {
        List::Set(index, Value(std::move(record)));
    }
    /// The first position of `record` itself (not of an equal record), or -1.
    std::int32_t IndexOf(const std::shared_ptr<Record>& record) const
    {
        return List::IndexOf(Value(record));
    }
    /// Removes the first occurrence of `record` itself; false when it is not in the list.
    bool Remove(const std::shared_ptr<Record>& record) { return List::Remove(Value(record)); }

protected:
    void InsertItem(std::size_t index, const Value& item) override
    {
        Check(item);
        ObservableCollection::InsertItem(index, item);
    }
    void SetItem(std::size_t index, const Value& item) override
    {
        Check(item);
        ObservableCollection::SetItem(index, item);
    }

private:
    static const Record& RecordOf(const Value& item)
    {
        return *static_cast<const Record*>(item.Instance());
    }
    /// Refuses, before anything changes, an item that is not a record of this list's type.
    static void Check(const Value& item)
    {
        if (!item.Is<std::shared_ptr<Record>>()) {
            throw ArgumentError("An item of " + StaticType().Name() + " must be a record of type "
                + TypeOf<std::shared_ptr<Record>>().Name() + ", not "
                + (item.IsEmpty() ? std::string("nothing") : item.Type()->Name()) + ".");
        }
    }
};

} // namespace tk
