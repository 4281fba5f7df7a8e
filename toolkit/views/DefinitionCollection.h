// DefinitionCollection: the row or column definitions of a grid layout. A list that admits
// only its kind of definition and reports every change, including a definition's new size,
// so the grids that use it lay themselves out again.
#pragma once

#include <vector>

#include "toolkit/Event.h"
#include "toolkit/GridLength.h"
#include "toolkit/List.h"

namespace tk {

/// The row or column definitions of a grid layout.
class DefinitionCollection : public List {
    TK_OBJECT(DefinitionCollection, List)
public:
    ~DefinitionCollection() override;

    /// Raised after a definition is added, removed, replaced or moved, after a clear, and when
    /// a definition in the collection changes its size.
    Event<EventArgs> Changed;

protected:
    /// `itemType`: the definition type the collection admits (adding anything else throws
    /// InvalidCastError).
    explicit DefinitionCollection(const TypeInfo& itemType);

    void InsertItem(std::size_t index, const Value& item) override;
    void RemoveItem(std::size_t index) override;
    void SetItem(std::size_t index, const Value& item) override;
    void MoveItem(std::size_t oldIndex, std::size_t newIndex) override;
    void ClearItems() override;

    /// Fills the collection from markup text such as "Auto, *, 2*, 40".
    static std::vector<GridLength> ParseLengths(std::string_view text);

private:
    EventToken Watch(const Value& item);
    void Unwatch(const Value& item, EventToken token) const;
    void RaiseChanged() { Changed.Raise(*this, EventArgs::Empty); }

    const TypeInfo* itemType_;
    /// The subscriptions to the definitions' changes, parallel to the items.
    std::vector<EventToken> tokens_;
};

} // namespace tk
