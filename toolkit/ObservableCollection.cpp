/*
 * Overrides each List mutation hook so that the change is made through List first and
 * CollectionChanged is raised afterwards. The event carries the action, the new and old items and
 * their indices, with -1 where an index does not apply.
 */
#include "toolkit/ObservableCollection.h"

namespace tk {

void ObservableCollection::InsertItem(std::size_t index, const Value& item)
{
    List::InsertItem(index, item);
    collectionChanged_.Raise(
        *this, { NotifyCollectionChangedAction::Add, { item }, {}, static_cast<int>(index), -1 });
}

void ObservableCollection::RemoveItem(std::size_t index)
{
    // The item is copied before removal because List::RemoveItem moves it out, and the event still
    // needs it.
    Value removed = items_[index];
    List::RemoveItem(index);
    collectionChanged_.Raise(*this,
        { NotifyCollectionChangedAction::Remove, {}, { removed }, -1, static_cast<int>(index) });
}

void ObservableCollection::SetItem(std::size_t index, const Value& item)
{
    Value old = items_[index];
    List::SetItem(index, item);
    collectionChanged_.Raise(*this,
        { NotifyCollectionChangedAction::Replace, { item }, { old }, static_cast<int>(index),
            static_cast<int>(index) });
}

void ObservableCollection::MoveItem(std::size_t oldIndex, std::size_t newIndex)
{
    Value item = items_[oldIndex];
    List::MoveItem(oldIndex, newIndex);
    // A move reports the same item as both new and old, with newIndex in the new-index slot and
    // oldIndex in the old-index slot.
    collectionChanged_.Raise(*this,
        { NotifyCollectionChangedAction::Move, { item }, { item }, static_cast<int>(newIndex),
            static_cast<int>(oldIndex) });
}

void ObservableCollection::ClearItems()
{
    List::ClearItems();
    collectionChanged_.Raise(*this, { NotifyCollectionChangedAction::Reset, {}, {}, -1, -1 });
}

} // namespace tk
