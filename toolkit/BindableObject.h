// BindableObject: stores values of bindable properties per object with a clear precedence
// (local value over style value over inherited value over default), runs the property's
// callbacks in order and notifies bindings of changes.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/BindableProperty.h"
#include "toolkit/INotifyPropertyChanged.h"
#include "toolkit/Object.h"

namespace tk {

class BindingBase;
class BindingExpression;

/// The layer a value is stored in; a higher layer masks the lower ones.
enum class ValueLayer { Inherited, Style, Local };

class BindableObject : public Object, public INotifyPropertyChanged {
    TK_OBJECT(BindableObject, Object)
public:
    BindableObject();
    ~BindableObject() override;

    /// The object that bindings without an explicit source read from; flows from a container
    /// to its children unless set locally.
    static const BindableProperty& BindingContextProperty;

    Value GetValue(const BindableProperty& property) const;
    /// Assigns a local value: validate (a refusal throws ArgumentError and stores nothing),
    /// coerce, store, changed callback, property-changed notification. Removes a one-way or
    /// one-time binding of the property, as a value set from code replaces it.
    void SetValue(const BindableProperty& property, const Value& value);
    /// Removes the local value; the style, inherited or default value shows again.
    void ClearValue(const BindableProperty& property);
    /// True when a local or style value is stored.
    bool IsSet(const BindableProperty& property) const;

    void SetBinding(const BindableProperty& property, std::shared_ptr<const BindingBase> binding);
    void RemoveBinding(const BindableProperty& property);
    /// The binding currently attached to the property (local before style), or null.
    std::shared_ptr<const BindingBase> GetBinding(const BindableProperty& property) const;

    Value BindingContext() const { return GetValue(BindingContextProperty); }
    void SetBindingContext(const Value& context) { SetValue(BindingContextProperty, context); }

    // Style layer, used by Style::Apply / UnApply.
    void SetStyleValue(const BindableProperty& property, const Value& value);
    void SetStyleBinding(
        const BindableProperty& property, std::shared_ptr<const BindingBase> binding);
    void ClearStyleValue(const BindableProperty& property);

    /// Gives the object the binding context of its container (no effect while a local context
    /// is set).
    void SetInheritedBindingContext(const Value& context);
    /// The context last given by the container (what a binding of the context itself reads).
    Value InheritedBindingContext() const;

    EventToken AddPropertyChanged(PropertyChangedHandler handler) override;
    void RemovePropertyChanged(EventToken token) override;

    /// Stores a value that a binding computed, in the layer the binding belongs to.
    void SetValueFromBinding(
        const BindableProperty& property, const Value& value, ValueLayer layer);

protected:
    /// Runs after the effective binding context changed and the bindings were applied.
    virtual void OnBindingContextChanged() { }
    /// Runs after any property's effective value changed, after its changed callback.
    virtual void OnPropertyChanged(const BindableProperty&) { }

private:
    struct Entry;
    struct HandlerList;

    Entry* Find(const BindableProperty& property) const;
    Entry& FindOrAdd(const BindableProperty& property);
    const Value& Effective(const Entry& entry) const;
    void Store(
        const BindableProperty& property, const Value& value, ValueLayer layer, bool fromBinding);
    void Commit(const BindableProperty& property, const Value& oldValue, bool fromBinding);
    void Changed(Entry& entry, const Value& oldValue, bool fromBinding);
    void ApplyContextBindings();
    void RaisePropertyChanged(const BindableProperty& property);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unique_ptr<HandlerList> handlers_;
};

} // namespace tk
