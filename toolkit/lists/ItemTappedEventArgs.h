// The arguments of a list view's ItemTapped event: the tapped item and its row.
#pragma once

#include <cstdint>

#include "toolkit/Value.h"

namespace tk {

/// The arguments of a list view's ItemTapped event: the tapped item and its row.
struct ItemTappedEventArgs {
    Value Item;
    std::int32_t ItemIndex = -1;
};

} // namespace tk
