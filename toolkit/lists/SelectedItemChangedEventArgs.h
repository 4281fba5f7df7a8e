// The arguments of a list view's ItemSelected event: the newly selected item and its position
// in the items source, which is searched for only when a handler asks for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "toolkit/Value.h"

namespace tk {

/// The arguments of an item-selected event: the selected item, typed on request, and its
/// position.
class SelectedItemChangedEventArgs {
public:
    /// The position is known (a tap on a row).
    SelectedItemChangedEventArgs(Value selectedItem, std::int32_t selectedItemIndex);
    /// The position is found by `findIndex` on the first call of SelectedItemIndex().
    SelectedItemChangedEventArgs(Value selectedItem, std::function<std::int32_t()> findIndex);

    /// The new selection; empty when the selection was cleared.
    Value SelectedItem;

    /// The new selection as a record of type T (a struct described with BOOST_DESCRIBE_STRUCT,
    /// or an object type): null when the selection was cleared or holds another type.
    template <class T> std::shared_ptr<T> SelectedItemAs() const
    {
        return SelectedItem.Is<std::shared_ptr<T>>() ? SelectedItem.As<std::shared_ptr<T>>()
                                                     : nullptr;
    }

    /// The position of SelectedItem in the items source, or -1 when it is not there.
    std::int32_t SelectedItemIndex() const;

private:
    mutable std::optional<std::int32_t> index_;
    std::function<std::int32_t()> findIndex_;
};

} // namespace tk
