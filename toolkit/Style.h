// Style: setters for a target type, optionally based on another style. Applying stores the
// setters in the target's style layer, beneath local values; un-applying removes exactly those.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/Object.h"
#include "toolkit/Setter.h"

namespace tk {

class BindableObject;

/// Setters for a target type, optionally based on another style.
class Style : public Object {
    TK_OBJECT(Style, Object)
public:
    explicit Style(const TypeInfo& targetType);

    const TypeInfo& TargetType() const { return *targetType_; }
    std::shared_ptr<Style> BasedOn;
    std::vector<Setter> Setters;
    /// When false (the default) an implicit style applies only to exactly its target type.
    bool ApplyToDerivedTypes = false;

    /// Applies the based-on chain first, so this style's setters win. Throws
    /// InvalidOperationError when the target is not of the target type.
    void Apply(BindableObject& target) const;
    void UnApply(BindableObject& target) const;

    /// The first setter for `property` in this style or its based-on chain, or null.
    const Setter* FindSetter(const BindableProperty& property) const;

private:
    const TypeInfo* targetType_;
};

} // namespace tk
