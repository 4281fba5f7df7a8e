/*
 * Keeps a typed vector of child views in step with the values of the base List and, when Owner()
 * yields a layout, adopts or releases each view as that layout's logical child and invalidates its
 * measure. Insert and remove are the primitives; set and move are built from a removal followed by
 * an insertion, so both pass through the same duplicate check and adoption. Clear empties both
 * stores before releasing any child.
 */
#include "toolkit/views/ViewCollection.h"

#include <algorithm>

#include "toolkit/views/LayoutView.h"

namespace tk {

ViewCollection::ViewCollection(const LayoutView& owner)
    : owner_(owner)
{
}

LayoutView* ViewCollection::Owner() const
{
    return static_cast<LayoutView*>(owner_.Get());
}

std::int32_t ViewCollection::IndexOf(const View& view) const
{
    auto it = std::find_if(
        views_.begin(), views_.end(), [&](const auto& child) { return child.get() == &view; });
    // An iterator distance converts to the int32 position, and -1 means the view is not a child.
    return it == views_.end() ? -1 : static_cast<std::int32_t>(it - views_.begin());
}

std::shared_ptr<View> ViewCollection::CheckedView(const Value& item) const
{
    auto view = item.As<std::shared_ptr<View>>();
    if (!view) {
        throw ArgumentError("A layout's child must not be null.");
    }
    // The duplicate check compares identity against views_, not equality of values.
    if (IndexOf(*view) >= 0) {
        throw ArgumentError("The view is already a child of this layout.");
    }
    return view;
}

void ViewCollection::InsertItem(std::size_t index, const Value& item)
{
    auto view = CheckedView(item);
    // The view may still belong to another container; adoption below takes it from there.
    List::InsertItem(index, Value(view));
    // views_ must stay index-aligned with the List items, so it is updated at the same index right
    // after the base insert.
    views_.insert(views_.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (auto* owner = Owner()) {
        owner->AddLogicalChild(view, index);
        owner->InvalidateMeasure();
    }
}

void ViewCollection::RemoveItem(std::size_t index)
{
    // The shared_ptr is copied before erasing so the view outlives its slot long enough to be
    // released by the owner.
    auto view = views_[index];
    List::RemoveItem(index);
    views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(index));
    if (auto* owner = Owner()) {
        owner->RemoveLogicalChild(*view);
        owner->InvalidateMeasure();
    }
}

void ViewCollection::SetItem(std::size_t index, const Value& item)
{
    // Without this early return, re-assigning the same view would be rejected by CheckedView as a
    // duplicate.
    if (item.SameObject(items_[index])) {
        return;
    }
    // Checking before RemoveItem leaves the slot unchanged when the new item is rejected.
    auto view = CheckedView(item);
    RemoveItem(index);
    InsertItem(index, Value(view));
}

void ViewCollection::MoveItem(std::size_t oldIndex, std::size_t newIndex)
{
    if (oldIndex == newIndex) {
        return;
    }
    // newIndex counts positions after the removal: moving 0 to 2 in [A,B,C] gives [B,C] and then
    // [B,C,A].
    auto view = views_[oldIndex];
    RemoveItem(oldIndex);
    InsertItem(newIndex, Value(view));
}

void ViewCollection::ClearItems()
{
    // Both stores are emptied before any child is released, and the measure is invalidated once
    // for the whole clear.
    auto views = std::move(views_);
    views_.clear();
    List::ClearItems();
    if (auto* owner = Owner()) {
        for (const auto& view : views) {
            owner->RemoveLogicalChild(*view);
        }
        owner->InvalidateMeasure();
    }
}

} // namespace tk
