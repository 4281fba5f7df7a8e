// One entry of a style: a property and the value (a constant or a binding) it receives.
#pragma once

#include "toolkit/Value.h"

namespace tk {

class BindableProperty;

/// One entry of a style: a property and the value (a constant or a binding) it receives.
struct Setter {
    const BindableProperty* Property = nullptr;
    /// A constant, or a shared_ptr<BindingBase> that the style attaches to each target.
    tk::Value Value;
};

} // namespace tk
