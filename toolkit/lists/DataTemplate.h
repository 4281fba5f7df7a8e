// DataTemplate: makes the object that shows one item (a list view's cell) and gives every
// object it makes the same preset property values and bindings, in the order they were set.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/BindableObject.h"
#include "toolkit/BindingBase.h"

namespace tk {

/// Makes the object that shows one item (a list view's cell) and gives every object it makes the
/// same preset property values and bindings, in the order they were set.
class DataTemplate : public Object {
    TK_OBJECT(DataTemplate, Object)
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    /// One preset for a property of every created object: a value, or a binding when
    /// Binding is set.
    struct Preset {
        const BindableProperty* Property = nullptr;
        tk::Value Value;
        std::shared_ptr<const BindingBase> Binding;
    };

    /// A template whose content is whatever `factory` returns.
    explicit DataTemplate(Factory factory);
    /// A template whose content is a new object of `type`, made by the factory the type has in
    /// the TypeRegistry (looked up when content is first created).
    explicit DataTemplate(const TypeInfo& type);

    /// A template for T made with std::make_shared<T>().
    template <class T> static std::shared_ptr<DataTemplate> For()
    {
        return std::make_shared<DataTemplate>(
            [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
    }

    /// Presets `value` for `property` (checked against the property's type now). A property
    /// preset again keeps its place in the order and takes the new value.
    void SetValue(const BindableProperty& property, const Value& value);
    /// Presets a binding for `property`, with the same ordering rule as SetValue.
    void SetBinding(const BindableProperty& property, std::shared_ptr<const BindingBase> binding);
    const std::vector<Preset>& Presets() const { return presets_; }

    /// Makes a new object and, when it is a BindableObject, applies the presets to it.
    virtual std::shared_ptr<Object> CreateContent();
    /// Applies the presets to `target` in order (a list view does this to a recycled cell).
    void ApplyPresets(BindableObject& target) const;

protected:
    /// For template selectors, which make no content of their own.
    DataTemplate() = default;

private:
    Preset& FindOrAddPreset(const BindableProperty& property);

    Factory factory_;
    const TypeInfo* type_ = nullptr;
    std::vector<Preset> presets_;
};

} // namespace tk
