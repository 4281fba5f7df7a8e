// ViewCollection: the children of a layout. A list of views whose changes adopt and release
// the views as the layout's logical children and ask the layout to lay itself out again.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/List.h"

namespace tk {

class LayoutView;
class View;

/// The children of a layout.
class ViewCollection : public List {
    TK_OBJECT(ViewCollection, List)
public:
    /// Made by the layout that owns it; the collection refers to its owner weakly.
    explicit ViewCollection(const LayoutView& owner);

    /// The children in order, typed (the List interface holds the same views as values).
    const std::vector<std::shared_ptr<View>>& Views() const { return views_; }
    /// Position of `view` among the children, or -1.
    std::int32_t IndexOf(const View& view) const;
    using List::IndexOf;

protected:
    /// Adding a view that is already a child of this layout throws ArgumentError; a view
    /// that belongs to another container moves here (that container loses it).
    void InsertItem(std::size_t index, const Value& item) override;
    void RemoveItem(std::size_t index) override;
    void SetItem(std::size_t index, const Value& item) override;
    void MoveItem(std::size_t oldIndex, std::size_t newIndex) override;
    void ClearItems() override;

private:
    LayoutView* Owner() const;
    std::shared_ptr<View> CheckedView(const Value& item) const;

    ObjectRef owner_;
    std::vector<std::shared_ptr<View>> views_;
};

} // namespace tk
