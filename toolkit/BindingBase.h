// BindingBase: what every binding kind shares (mode and text format) and how it attaches
// to a target property.
#pragma once

#include <memory>
#include <string>

#include "toolkit/BindingMode.h"
#include "toolkit/Object.h"

namespace tk {

class BindableObject;
class BindableProperty;
class BindingExpression;
enum class ValueLayer;

/// What every binding kind shares (mode and text format) and how it attaches to a target property.
class BindingBase : public Object {
    TK_OBJECT(BindingBase, Object)
public:
    BindingMode Mode = BindingMode::Default;
    /// A fmt format applied to the value when the target is text, e.g. "{:.2f}" or "Total: {}".
    std::string StringFormat;

    /// Makes the live link between this binding and one target property.
    virtual std::unique_ptr<BindingExpression> CreateExpression(
        BindableObject& target, const BindableProperty& property, ValueLayer layer) const = 0;
};

} // namespace tk
