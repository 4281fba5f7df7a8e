/*
 * Carries the selected item with either a known index or a function that finds it;
 * SelectedItemIndex runs that function at most once and keeps the answer in the mutable index_.
 */
#include "toolkit/lists/SelectedItemChangedEventArgs.h"

namespace tk {

SelectedItemChangedEventArgs::SelectedItemChangedEventArgs(
    Value selectedItem, std::int32_t selectedItemIndex)
    : SelectedItem(std::move(selectedItem))
    , index_(selectedItemIndex)
{
}

SelectedItemChangedEventArgs::SelectedItemChangedEventArgs(
    Value selectedItem, std::function<std::int32_t()> findIndex)
    : SelectedItem(std::move(selectedItem))
    , findIndex_(std::move(findIndex))
{
}

std::int32_t SelectedItemChangedEventArgs::SelectedItemIndex() const
{
    if (!index_) {
        // Without a finder the index is -1. Either way the result is cached, so a costly search of
        // the items source runs only on the first call.
        index_ = findIndex_ ? findIndex_() : -1;
    }
    return *index_;
}

} // namespace tk
