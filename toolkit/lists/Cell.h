// Cell: one row of a list view. The list makes it from its item template, gives it the row's
// item as binding context, places it at the row's rectangle and tells it when it appears.
#pragma once

#include <cstddef>

#include "toolkit/Element.h"
#include "toolkit/Event.h"
#include "toolkit/Geometry.h"
#include "toolkit/Property.h"

namespace tk {

/// One row of a list view.
class Cell : public Element {
    TK_OBJECT(Cell, Element)
public:
    /// The height the cell asks for; -1 (the default) leaves it to the list's row height.
    TK_PROPERTY(double, Height, -1.0);
    /// A disabled cell ignores taps.
    TK_PROPERTY(bool, IsEnabled, true);

    /// The row's rectangle in the list's content coordinates (row i starts at i times the row
    /// height; subtract the list's ScrollY for the viewport), as of the last Layout.
    const Rect& RowBounds() const { return rowBounds_; }
    /// Called by the list view: places the cell at its row and lays its content out.
    void Layout(const Rect& rowBounds);

    /// The position in its list's items source of the row the cell shows, as the list last
    /// told it (0 before that).
    std::size_t ListIndex() const { return listIndex_; }
    /// Called by the list view when the cell is given a row or its row moves.
    void SetListIndex(std::size_t index);

    /// Raised when the cell starts or stops showing a row of its list view.
    Event<EventArgs> Appearing;
    Event<EventArgs> Disappearing;
    /// Called by the list view: runs OnAppearing / OnDisappearing, then raises the event.
    void SendAppearing();
    void SendDisappearing();

protected:
    virtual void OnAppearing() { }
    virtual void OnDisappearing() { }
    /// Runs when ListIndex changes.
    virtual void OnListIndexChanged() { }
    /// Arranges the cell's content within (0, 0, width, height); a plain cell has none.
    virtual void LayoutContent(double width, double height);

private:
    Rect rowBounds_;
    std::size_t listIndex_ = 0;
};

} // namespace tk
