// ObservableCollection: a List that reports every change (add, remove, replace, move, reset).
#pragma once

#include "toolkit/INotifyCollectionChanged.h"
#include "toolkit/List.h"

namespace tk {

/// A List that reports every change (add, remove, replace, move, reset).
class ObservableCollection : public List, public INotifyCollectionChanged {
    TK_OBJECT(ObservableCollection, List)
public:
    using List::List;

    Event<NotifyCollectionChangedEventArgs>& CollectionChanged() override
    {
        return collectionChanged_;
    }

protected:
    void InsertItem(std::size_t index, const Value& item) override;
    void RemoveItem(std::size_t index) override;
    void SetItem(std::size_t index, const Value& item) override;
    void MoveItem(std::size_t oldIndex, std::size_t newIndex) override;
    void ClearItems() override;

private:
    Event<NotifyCollectionChangedEventArgs> collectionChanged_;
};

} // namespace tk
