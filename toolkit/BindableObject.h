// BindableObject: stores values of bindable properties per object with a clear precedence
// (local value over style value over inherited value over default), runs the property's
// callbacks in order and notifies bindings of changes.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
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

private:
    struct Entry;

protected:
    /// Where the values of one declared property (TK_PROPERTY) of this object are kept, once
    /// they are: entries are never moved nor removed, so the typed accessors find theirs again
    /// without a search.
    class EntryLink {
        friend class BindableObject;
        Entry* entry_ = nullptr;
    };

    /// The getter of a typed declaration: the local value when one is set, else null (and the
    /// caller asks GetValue).
    const Value* LocalValue(const BindableProperty& property, EntryLink& link) const
    {
        const Entry* entry = Linked(property, link);
        return entry != nullptr && entry->HasLocal ? &entry->Local : nullptr;
    }
    /// The setter of a typed declaration: `Declared` (detail::DeclaredOptions) tells at
    /// compile time whether the property validates or coerces and which changed callback it
    /// has, so replacing a plain local value reads none of the handle's delegates and calls
    /// the callback directly. Acts as SetValue(property, Value(value)).
    template <class Owner, class T, class Declared>
    void SetDeclaredValue(const BindableProperty& property, EntryLink& link, const T& value);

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

        /// True when the local value shows and no binding of it is active (a style's binding
        /// is masked by the local value): an assignment then only replaces Local and notifies
        /// (the fast path of SetValue).
        bool IsPlainLocal() const { return HasLocal && !LocalBinding; }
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
        /// Each running notification adds Running to State; Changed is set when a handler was
        /// added or removed meanwhile. One word for both lets a notification enter and leave
        /// with one addition each, and the outermost one see whether to settle in one compare.
        static constexpr unsigned Running = 2;
        static constexpr unsigned Changed = 1;

        std::vector<Handler> Active;
        std::vector<Handler> Pending;
        unsigned State = 0;

        bool IsRunning() const { return State >= Running; }
        void Settle();
    };

    Entry* Find(const BindableProperty& property) const
    {
        // The keys sit side by side, so the search reads no entry but the one it finds.
        for (const auto& slot : entries_) {
            if (slot.Property == &property) {
                return slot.Stored.get();
            }
        }
        return nullptr;
    }
    Entry* Linked(const BindableProperty& property, EntryLink& link) const
    {
        if (link.entry_ == nullptr) [[unlikely]] {
            link.entry_ = Find(property);
        }
        return link.entry_;
    }
    /// The fast path of SetDeclaredValue: replaces a plain local value and runs the changed
    /// callback; false when the value was already there.
    template <class Owner, class T, class Declared>
    bool ReplaceLocal(const BindableProperty& property, Entry& entry, const T& value);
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

    // An entry is never removed nor moved (callbacks hold on to it while they run), so each
    // lives on its own and the list holds its key beside it.
    struct KeyedEntry {
        const BindableProperty* Property;
        std::unique_ptr<Entry> Stored;
    };
    std::vector<KeyedEntry> entries_;
    HandlerList handlers_;
};

// Assignment is the hottest path of the toolkit; its common case is defined here so that it
// compiles into the caller: replacing a plain local value (see Entry::IsPlainLocal) with one
// of the property's own type, on a property without validation or coercion. The binding
// context never takes this path (no value has its type), so Changed's steps for it do not
// apply here.
void BindableObject::SetValue(const BindableProperty& property, const Value& value)
{
    Entry* entry = Find(property);
    if (entry != nullptr && entry->IsPlainLocal() && value.Type() == &property.StoredAsIsType())
        [[likely]] {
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

template <class Owner, class T, class Declared>
void BindableObject::SetDeclaredValue(
    const BindableProperty& property, EntryLink& link, const T& value)
{
    // A value of the declared type is stored as it is; only a check or a coercion would
    // have to see it first.
    if constexpr (Declared::StoresAsIs) {
        Entry* entry = Linked(property, link);
        if (entry != nullptr && entry->IsPlainLocal()) [[likely]] {
            if (!ReplaceLocal<Owner, T, Declared>(property, *entry, value)) {
                return;
            }
            OnPropertyChanged(property);
            RaisePropertyChanged(property);
            return;
        }
    }
    SetValueSlow(property, Value(value));
}

template <class Owner, class T, class Declared>
bool BindableObject::ReplaceLocal(const BindableProperty& property, Entry& entry, const T& value)
{
    constexpr bool readsOld = Declared::template ReadsOldValue<Owner, T>;
    // Numbers, flags and enums sit in a Value as their own bytes (an enum as its int32) and
    // compare as their type does, so while the local value holds the declared type they are
    // compared and overwritten in place; that value owns nothing, so nothing is released.
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        using Stored = std::conditional_t<std::is_enum_v<T>, std::int32_t, T>;
        if (entry.Local.Type() == &property.ReturnType()) [[likely]] {
            const auto stored = static_cast<Stored>(value);
            if (entry.Local.LoadInline<Stored>() == stored) {
                return false;
            }
            if constexpr (readsOld) {
                const Value oldValue = entry.Local;
                entry.Local.StoreInline(
                    property.ReturnType(), stored, !std::is_floating_point_v<T>);
                // A copy: the callback may assign the property again.
                const Value newValue = entry.Local;
                Declared::template Changed<Owner, T>(*this, oldValue, newValue);
            } else {
                entry.Local.StoreInline(
                    property.ReturnType(), stored, !std::is_floating_point_v<T>);
                Declared::template Changed<Owner, T>(*this, entry.Local, entry.Local);
            }
            return true;
        }
    }
    Value next(value);
    if (entry.Local == next) {
        return false;
    }
    if constexpr (readsOld) {
        const Value oldValue = entry.Local.Exchange(next);
        Declared::template Changed<Owner, T>(*this, oldValue, next);
    } else {
        entry.Local = std::move(next);
        // Nothing reads the old value: the new one stands in for it.
        Declared::template Changed<Owner, T>(*this, entry.Local, entry.Local);
    }
    return true;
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
    HandlerList& list = handlers_;
    // Left by unwinding as well, so a throwing handler does not keep the list marked running.
    struct RunningGuard {
        HandlerList& List;
        explicit RunningGuard(HandlerList& list)
            : List(list)
        {
            List.State += HandlerList::Running;
        }
        RunningGuard(const RunningGuard&) = delete;
        RunningGuard& operator=(const RunningGuard&) = delete;
        ~RunningGuard()
        {
            List.State -= HandlerList::Running;
            if (List.State == HandlerList::Changed) [[unlikely]] {
                List.Settle();
            }
        }
    };
    const PropertyChangedEventArgs& args = property.ChangedArgs();
    // The usual case: one handler and no notification running, so none is marked removed and
    // the handler is called without a loop.
    if (list.Active.size() == 1 && list.State == 0) [[likely]] {
        RunningGuard guard(list);
        list.Active.front().Call(*this, args);
        return;
    }
    if (list.Active.empty()) {
        return;
    }
    RunningGuard guard(list);
    // Active neither grows nor shrinks while a notification runs, so the range stays valid.
    for (auto *handler = list.Active.data(), *end = handler + list.Active.size(); handler != end;
         ++handler) {
        if (!handler->Removed) {
            handler->Call(*this, args);
        }
    }
}

} // namespace tk
