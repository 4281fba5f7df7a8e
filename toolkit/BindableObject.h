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

/// Stores values of bindable properties per object with a clear precedence (local value over style
/// value over inherited value over default), runs the property's callbacks in order and notifies
/// bindings of changes.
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
    inline void SetValue(const BindableProperty& property, const Value& value);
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
    struct Entry {
        const BindableProperty* Property = nullptr;
        Value Local;
        Value Style;
        Value Inherited;
        Value Created;
        bool HasLocal = false;
        bool HasStyle = false;
        bool HasInherited = false;
        bool HasCreated = false;
        std::unique_ptr<BindingExpression> LocalBinding;
        std::unique_ptr<BindingExpression> StyleBinding;
        // The type of the values that may replace the local value directly (see SetValue): the
        // property's StoredAsIsType while a local value is stored and no binding is attached,
        // else the "any" type, which no value has. One comparison then decides the fast path;
        // RefreshFastPath keeps it in step with the fields it derives from.
        const TypeInfo* FastType = &TypeInfo::Any();

        void RefreshFastPath()
        {
            FastType = HasLocal && !LocalBinding && !StyleBinding ? &Property->StoredAsIsType()
                                                                  : &TypeInfo::Any();
        }
        BindingExpression* ActiveBinding() const
        {
            if (LocalBinding) {
                return LocalBinding.get();
            }
            return HasLocal ? nullptr : StyleBinding.get();
        }
    };

    // Handlers of this object's property changes. Objects are used on one thread, so this list
    // needs no atomics; it only has to survive handlers that add or remove handlers while a
    // notification is running: those added wait in Pending, those removed are only marked, so
    // the running handler never moves.
    struct HandlerList {
        struct Handler {
            EventToken Token;
            PropertyChangedHandler Call;
            bool Removed = false;
        };
        std::vector<Handler> Active;
        std::vector<Handler> Pending;
        int Depth = 0;
        /// Set when a handler was removed or added while a notification ran.
        bool NeedsSettle = false;

        void Settle();
    };

    Entry* Find(const BindableProperty& property) const
    {
        for (const auto& entry : entries_) {
            if (entry->Property == &property) {
                return entry.get();
            }
        }
        return nullptr;
    }
    Entry& FindOrAdd(const BindableProperty& property);
    const Value& Effective(const Entry& entry) const;
    void SetValueSlow(const BindableProperty& property, const Value& value);
    void Store(
        const BindableProperty& property, const Value& value, ValueLayer layer, bool fromBinding);
    void Commit(const BindableProperty& property, const Value& oldValue, bool fromBinding);
    void Changed(Entry& entry, const Value& oldValue, bool fromBinding);
    void ApplyContextBindings();
    /// The changed callback, the subclass hook and the handlers, in that order.
    inline void NotifyChanged(
        const BindableProperty& property, const Value& oldValue, const Value& newValue);
    inline void RaisePropertyChanged(const BindableProperty& property);

    std::vector<std::unique_ptr<Entry>> entries_;
    HandlerList handlers_;
};

// Assignment is the hottest path of the toolkit; its common case is defined here so that it
// compiles into the caller: replacing a local value with one of the property's own type, on a
// property without validation, coercion or bindings. The binding context never takes this
// path (no value has its type), so Changed's steps for it do not apply here.
void BindableObject::SetValue(const BindableProperty& property, const Value& value)
{
    Entry* entry = Find(property);
    if (entry != nullptr && entry->FastType == value.Type()) [[likely]] {
        if (entry->Local == value) {
            return;
        }
        const Value oldValue = entry->Local.Exchange(value);
        // `value` is what was stored; the callback may assign the property again.
        NotifyChanged(property, oldValue, value);
        return;
    }
    SetValueSlow(property, value);
}

void BindableObject::NotifyChanged(
    const BindableProperty& property, const Value& oldValue, const Value& newValue)
{
    if (auto changed = property.PropertyChanged()) {
        changed(*this, oldValue, newValue);
    }
    OnPropertyChanged(property);
    RaisePropertyChanged(property);
}

void BindableObject::RaisePropertyChanged(const BindableProperty& property)
{
    if (handlers_.Active.empty()) {
        // No handler: the depth bookkeeping below has nothing to protect.
        return;
    }
    const PropertyChangedEventArgs& args = property.ChangedArgs();
    // Nested notifications restore the depth they found, so the outer one can put back its
    // own without reading it again after the handlers ran.
    struct DepthGuard {
        HandlerList& List;
        const int Outer;
        explicit DepthGuard(HandlerList& list)
            : List(list)
            , Outer(list.Depth)
        {
            List.Depth = Outer + 1;
        }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        ~DepthGuard()
        {
            List.Depth = Outer;
            if (Outer == 0 && List.NeedsSettle) [[unlikely]] {
                List.Settle();
            }
        }
    } guard(handlers_);
    // Active neither grows nor shrinks while the depth is above zero, so the range stays valid.
    for (auto *handler = handlers_.Active.data(), *end = handler + handlers_.Active.size();
         handler != end; ++handler) {
        if (!handler->Removed) {
            handler->Call(*this, args);
        }
    }
}

} // namespace tk
