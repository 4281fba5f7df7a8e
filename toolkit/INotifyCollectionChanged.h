// The collection-change notification contract: items added, removed, replaced, moved, or reset.
#pragma once

#include <vector>

#include <boost/describe/enum.hpp>

#include "toolkit/Event.h"
#include "toolkit/Value.h"

namespace tk {

enum class NotifyCollectionChangedAction { Add, Remove, Replace, Move, Reset };
BOOST_DESCRIBE_ENUM(NotifyCollectionChangedAction, Add, Remove, Replace, Move, Reset)

/// What changed in a collection: items added, removed, replaced, moved, or a reset.
struct NotifyCollectionChangedEventArgs {
    NotifyCollectionChangedAction Action = NotifyCollectionChangedAction::Reset;
    std::vector<Value> NewItems;
    std::vector<Value> OldItems;
    int NewStartingIndex = -1;
    int OldStartingIndex = -1;
};

/// A collection that reports its changes.
class INotifyCollectionChanged {
public:
    virtual Event<NotifyCollectionChangedEventArgs>& CollectionChanged() = 0;

protected:
    ~INotifyCollectionChanged() = default;
};

} // namespace tk
