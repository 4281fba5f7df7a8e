// Enumerable: what list views, grids and bindings need of any collection: a count and the
// item at a position.
#pragma once

#include <cstddef>
#include <functional>

#include "toolkit/Value.h"

namespace tk {

class Enumerable {
public:
    virtual std::size_t Count() const = 0;
    virtual Value ItemAt(std::size_t index) const = 0;

    /// The collection behind a value, or null when the value holds none.
    static const Enumerable* From(const Value& value);

protected:
    ~Enumerable() = default;
};

} // namespace tk
