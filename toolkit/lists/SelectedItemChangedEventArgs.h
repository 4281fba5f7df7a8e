// The arguments of a list view's ItemSelected event: the newly selected item and its position
// in the items source, which is searched for only when a handler asks for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "toolkit/Value.h"

namespace tk {

class SelectedItemChangedEventArgs {
public:
    /// The position is known (a tap on a row).
    SelectedItemChangedEventArgs(Value selectedItem, std::int32_t selectedItemIndex);
    /// The position is found by `findIndex` on the first call of SelectedItemIndex().
    SelectedItemChangedEventArgs(Value selectedItem, std::function<std::int32_t()> findIndex);

    /// The new selection; empty when the selection was cleared.
    Value SelectedItem;

    /// The position of SelectedItem in the items source, or -1 when it is not there.
    std::int32_t SelectedItemIndex() const;

private:
    mutable std::optional<std::int32_t> index_;
    std::function<std::int32_t()> findIndex_;
};

} // namespace tk
