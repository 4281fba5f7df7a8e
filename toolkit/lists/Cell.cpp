/*
 * Stores the row rectangle a list view assigns and passes its size to LayoutContent. It also
 * forwards index changes and appearance notices to overridable hooks before raising the matching
 * events.
 */
#include "toolkit/lists/Cell.h"

namespace tk {

void Cell::Layout(const Rect& rowBounds)
{
    rowBounds_ = rowBounds;
    LayoutContent(rowBounds.Width, rowBounds.Height);
}

void Cell::SetListIndex(std::size_t index)
{
    if (index == listIndex_) {
        return;
    }
    listIndex_ = index;
    OnListIndexChanged();
}

void Cell::LayoutContent(double, double)
{
}

void Cell::SendAppearing()
{
    OnAppearing();
    Appearing.Raise(*this, EventArgs::Empty);
}

void Cell::SendDisappearing()
{
    OnDisappearing();
    Disappearing.Raise(*this, EventArgs::Empty);
}

} // namespace tk
