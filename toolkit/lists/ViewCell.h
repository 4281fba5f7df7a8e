// ViewCell: a list cell that hosts one view, laid out over the whole row (less its margin).
#pragma once

#include <memory>

#include "toolkit/View.h"
#include "toolkit/lists/Cell.h"

namespace tk {

/// A list cell that hosts one view, laid out over the whole row (less its margin).
class ViewCell : public Cell {
    TK_OBJECT_DESCRIBED(ViewCell, Cell)
public:
    /// Adds the plain property View, so markup can fill it.
    static void DescribeType(TypeInfo& type);

    /// The hosted view (a logical child: it inherits the cell's binding context), or null.
    std::shared_ptr<tk::View> View() const { return view_; }
    /// Replaces the hosted view; the previous one is let go.
    void SetView(std::shared_ptr<tk::View> view);

protected:
    void LayoutContent(double width, double height) override;
    void ReleaseChild(Element& child) override;

private:
    std::shared_ptr<tk::View> view_;
};

} // namespace tk
