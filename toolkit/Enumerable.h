// Enumerable: what list views, grids and bindings need of any collection: a count, the item
// at a position and the position of an item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "toolkit/Value.h"

namespace tk {

class Enumerable {
public:
    virtual std::size_t Count() const = 0;
    virtual Value ItemAt(std::size_t index) const = 0;
    /// The item at `index` without a copy where the collection holds it (else a copy kept in
    /// `scratch`); valid until the collection or `scratch` changes.
    virtual const Value& ItemRef(std::size_t index, Value& scratch) const
    {
        scratch = ItemAt(index);
        return scratch;
    }
    /// The first position of an item equal to `item`, or -1. Collections that can find an
    /// item faster than a walk over their items say so here.
    virtual std::int32_t IndexOfItem(const Value& item) const;

    /// The collection behind a value, or null when the value holds none.
    static const Enumerable* From(const Value& value);

protected:
    ~Enumerable() = default;
};

} // namespace tk
