/*
 * Applies and removes a style's setters on a bindable object, following the BasedOn chain
 * recursively. Apply checks type compatibility first, then applies the base, so this style's
 * setters are written last and override the base's. UnApply clears this style's setters before the
 * base's. FindSetter searches this style before each base, so a derived setter hides a base setter
 * for the same property.
 */
#include "toolkit/Style.h"

#include "toolkit/BindableObject.h"
#include "toolkit/BindingBase.h"

namespace tk {

Style::Style(const TypeInfo& targetType)
    : targetType_(&targetType)
{
}

void Style::Apply(BindableObject& target) const
{
    // Each level of the chain repeats this check, so a base style whose target type does not fit
    // also throws.
    if (!targetType_->IsAssignableFrom(target.GetType())) {
        throw InvalidOperationError("Style TargetType " + targetType_->Name()
            + " is not compatible with element target type " + target.GetType().Name() + ".");
    }
    if (BasedOn) {
        BasedOn->Apply(target);
    }
    for (const auto& setter : Setters) {
        // Setters without a property are skipped rather than rejected.
        if (setter.Property == nullptr) {
            continue;
        }
        // A binding goes into the style binding slot and is attached to this target, while any
        // other value is stored as a constant.
        if (setter.Value.Is<std::shared_ptr<BindingBase>>()) {
            target.SetStyleBinding(
                *setter.Property, setter.Value.As<std::shared_ptr<BindingBase>>());
        } else {
            target.SetStyleValue(*setter.Property, setter.Value);
        }
    }
}

void Style::UnApply(BindableObject& target) const
{
    for (const auto& setter : Setters) {
        if (setter.Property != nullptr) {
            target.ClearStyleValue(*setter.Property);
        }
    }
    if (BasedOn) {
        BasedOn->UnApply(target);
    }
}

const Setter* Style::FindSetter(const BindableProperty& property) const
{
    for (const Style* style = this; style != nullptr; style = style->BasedOn.get()) {
        for (const auto& setter : style->Setters) {
            if (setter.Property == &property) {
                return &setter;
            }
        }
    }
    return nullptr;
}

} // namespace tk
