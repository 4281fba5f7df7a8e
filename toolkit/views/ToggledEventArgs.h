// Arguments of a switch's Toggled event: the state it has just taken.
#pragma once

namespace tk {

/// Arguments of a switch's Toggled event: the state it has just taken.
struct ToggledEventArgs {
    bool Value = false;
};

} // namespace tk
