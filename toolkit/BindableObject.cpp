/*
 * Stores bindable property values per object in layers (local, style, inherited, and a
 * per-instance default made on first read) and resolves the visible one in Effective, in that
 * order, before the property's own default. Local, style and inherited writes go through Store,
 * which converts, validates and coerces the value, writes one layer, and calls Changed only when
 * the visible value differs. Changed notifies, reapplies context-sourced bindings when the binding
 * context itself changed, and pushes two-way or one-way-to-source bindings back. Each entry holds
 * at most one local and one style binding expression. Property-changed handlers live in a
 * HandlerList that holds additions and removals made during a notification until the outermost one
 * settles.
 */
#include "toolkit/BindableObject.h"

#include "toolkit/Binding.h"
#include "toolkit/BindingExpression.h"

namespace tk {

// [SECTION] Storage

void BindableObject::HandlerList::Settle()
{
    // Marked handlers go first, then pending ones are appended in the order they were added; this
    // runs only once no notification is running, so resetting State also clears Changed.
    std::erase_if(Active, [](const Handler& h) { return h.Removed; });
    for (auto& handler : Pending) {
        Active.push_back(std::move(handler));
    }
    Pending.clear();
    State = 0;
}

const BindableProperty& BindableObject::BindingContextProperty = BindableProperty::Create({
    .Name = "BindingContext",
    .ReturnType = &TypeInfo::Any(),
    .DeclaringType = &BindableObject::StaticType(),
});

BindableObject::BindableObject() = default;

BindableObject::~BindableObject()
{
    // Stored values may hold bindings that listen to this very object (a view's child bound to
    // its owner); let them go while the handler list they remove themselves from still exists.
    entries_.clear();
    // Handlers, too, may own objects whose bindings remove themselves from this list when they
    // go: release them from a list that stays whole meanwhile.
    auto active = std::move(handlers_.Active);
    // The moved-out handlers are destroyed from these locals, so any removal they trigger searches
    // handlers_, not the vectors being cleared.
    auto pending = std::move(handlers_.Pending);
    active.clear();
    pending.clear();
}

BindableObject::Entry& BindableObject::FindOrAdd(const BindableProperty& property)
{
    if (Entry* entry = Find(property)) {
        return *entry;
    }
    // Each entry is allocated on its own so that references handed out stay valid when entries_
    // grows and moves its KeyedEntry slots.
    auto entry = std::make_unique<Entry>();
    entry->Property = &property;
    entries_.push_back({ &property, std::move(entry) });
    return *entries_.back().Stored;
}

// Precedence is local, style, inherited, created, then the property default; the result refers
// into the entry or the property, so it must not outlive an assignment.
const Value& BindableObject::Effective(const Entry& entry) const
{
    if (entry.HasLocal) {
        return entry.Local;
    }
    if (entry.HasStyle) {
        return entry.Style;
    }
    if (entry.HasInherited) {
        return entry.Inherited;
    }
    if (entry.HasCreated) {
        return entry.Created;
    }
    return entry.Property->DefaultValue();
}

Value BindableObject::GetValue(const BindableProperty& property) const
{
    if (const Entry* entry = Find(property)) {
        if (entry->HasLocal) {
            return entry->Local;
        }
        // An entry that holds only bindings and no values falls through to the default below.
        if (entry->HasStyle || entry->HasInherited || entry->HasCreated) {
            return Effective(*entry);
        }
    }
    if (auto creator = property.DefaultValueCreator()) {
        // The per-instance default is made once, on first read, and kept.
        auto* self = const_cast<BindableObject*>(this);
        Value created = creator(*self);
        Entry& entry = self->FindOrAdd(property);
        // Only the first created value is kept; Effective is returned rather than Created, so a
        // higher layer stored by the creator still wins.
        if (!entry.HasCreated) {
            entry.Created = std::move(created);
            entry.HasCreated = true;
        }
        return Effective(entry);
    }
    return property.DefaultValue();
}

bool BindableObject::IsSet(const BindableProperty& property) const
{
    const Entry* entry = Find(property);
    // Inherited and created values do not count, so a child that only received its container's
    // context reports false.
    return entry != nullptr && (entry->HasLocal || entry->HasStyle);
}

// [SECTION] Assignment

void BindableObject::SetValueSlow(const BindableProperty& property, const Value& value)
{
    Entry* entry = Find(property);
    if (entry != nullptr && entry->LocalBinding) {
        auto mode = entry->LocalBinding->Mode();
        // A one-way or one-time binding would overwrite the local value, so it is dropped; a
        // two-way or one-way-to-source binding stays, and Changed then pushes this value to its
        // source.
        if (mode == BindingMode::OneWay || mode == BindingMode::OneTime) {
            entry->LocalBinding.reset();
        }
    }
    Store(property, value, ValueLayer::Local, false);
}

void BindableObject::SetValueFromBinding(
    const BindableProperty& property, const Value& value, ValueLayer layer)
{
    // fromBinding is true so Changed does not push the value back to the binding's source.
    Store(property, value, layer, true);
}

void BindableObject::Store(
    const BindableProperty& property, const Value& value, ValueLayer layer, bool fromBinding)
{
    Value converted;
    const Value* accepted = &value;
    if (!property.AcceptsAsIs(value)) {
        converted = property.Accept(value);
        accepted = &converted;
    }
    if (auto validate = property.ValidateValue();
        validate != nullptr && !validate(*this, *accepted)) {
        // The refusal happens before FindOrAdd, so a rejected value leaves no entry and no change.
        throw ArgumentError("Value is an invalid value for " + property.PropertyName() + ".");
    }
    if (auto coerce = property.CoerceValue()) {
        // The coerced result goes through Accept again, so it too is stored in the property's
        // type.
        converted = property.Accept(coerce(*this, *accepted));
        accepted = &converted;
    }
    Entry& entry = FindOrAdd(property);
    Value* slot = &entry.Local;
    bool* has = &entry.HasLocal;
    bool masked = false;
    if (layer == ValueLayer::Style) {
        slot = &entry.Style;
        has = &entry.HasStyle;
        // A masked layer is written beneath a visible one: e.g. a style value under a local one
        // stores but, with Effective unchanged, notifies nothing.
        masked = entry.HasLocal;
    } else if (layer == ValueLayer::Inherited) {
        slot = &entry.Inherited;
        has = &entry.HasInherited;
        masked = entry.HasLocal || entry.HasStyle;
    }
    if (*has && !masked) {
        // The slot is the value that shows: compare and replace in place.
        if (*slot == *accepted) {
            return;
        }
        Value oldValue = std::move(*slot);
        *slot = *accepted;
        Changed(entry, oldValue, fromBinding);
        return;
    }
    Value oldValue = Effective(entry);
    *slot = *accepted;
    *has = true;
    // A first value equal to what showed before, such as one equal to the default, is stored
    // without notifying.
    if (Effective(entry) == oldValue) {
        return;
    }
    Changed(entry, oldValue, fromBinding);
}

void BindableObject::ClearValue(const BindableProperty& property)
{
    Entry* entry = Find(property);
    if (entry == nullptr || !entry->HasLocal) {
        return;
    }
    Value oldValue = Effective(*entry);
    entry->Local = Value();
    entry->HasLocal = false;
    // Clearing local 5 over a style value of 5 changes nothing visible, so Commit raises no
    // notification.
    Commit(property, oldValue, false);
}

void BindableObject::Commit(
    const BindableProperty& property, const Value& oldValue, bool fromBinding)
{
    // Callers only commit after the entry exists, so Find is not null here.
    Entry* entry = Find(property);
    if (Effective(*entry) == oldValue) {
        return;
    }
    Changed(*entry, oldValue, fromBinding);
}

void BindableObject::Changed(Entry& entry, const Value& oldValue, bool fromBinding)
{
    // Entries are never removed, so `entry` stays valid while callbacks run.
    const BindableProperty& property = *entry.Property;
    // A copy: the callback may assign the property again.
    NotifyChanged(property, oldValue, Value(Effective(entry)));
    if (&property == &BindingContextProperty) [[unlikely]] {
        ApplyContextBindings();
        // Bindings are reapplied before the hook, so OnBindingContextChanged sees their new
        // values.
        OnBindingContextChanged();
    }
    // Values that come from a binding or a style are never pushed back to a source, which avoids a
    // loop through the binding that just wrote them.
    if (!fromBinding && (entry.LocalBinding || entry.StyleBinding)) [[unlikely]] {
        if (BindingExpression* binding = entry.ActiveBinding()) {
            auto mode = binding->Mode();
            if (mode == BindingMode::TwoWay || mode == BindingMode::OneWayToSource) {
                binding->UpdateSource();
            }
        }
    }
}

void BindableObject::SetInheritedBindingContext(const Value& context)
{
    Entry& entry = FindOrAdd(BindingContextProperty);
    if (entry.LocalBinding && !entry.LocalBinding->HasExplicitSource()) {
        // A binding of the context itself reads the inherited context as its source.
        entry.Inherited = context;
        entry.HasInherited = true;
        // Applying stores the result through the binding, so notifications come from there and not
        // from this layer.
        entry.LocalBinding->Apply();
        return;
    }
    Value oldValue = Effective(entry);
    entry.Inherited = context;
    entry.HasInherited = true;
    // A local context masks the inherited one, so Effective stays the same and Commit notifies
    // nothing.
    Commit(BindingContextProperty, oldValue, true);
}

Value BindableObject::InheritedBindingContext() const
{
    const Entry* entry = Find(BindingContextProperty);
    return entry != nullptr && entry->HasInherited ? entry->Inherited : Value();
}

// [SECTION] Bindings

// The bindings are taken by value: applying one may drop the reference the caller passed.
void BindableObject::SetBinding(const BindableProperty& property,
    std::shared_ptr<const BindingBase> binding) // NOLINT(performance-unnecessary-value-param)
{
    if (!binding) {
        throw ArgumentError("SetBinding needs a binding.");
    }
    Entry& entry = FindOrAdd(property);
    // A new expression replaces and destroys the previous local one; Apply then writes the
    // binding's first value.
    entry.LocalBinding = binding->CreateExpression(*this, property, ValueLayer::Local);
    entry.LocalBinding->Apply();
}

void BindableObject::RemoveBinding(const BindableProperty& property)
{
    if (Entry* entry = Find(property)) {
        // The value the binding stored stays as the local value.
        entry->LocalBinding.reset();
    }
}

std::shared_ptr<const BindingBase> BindableObject::GetBinding(
    const BindableProperty& property) const
{
    const Entry* entry = Find(property);
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->LocalBinding) {
        return entry->LocalBinding->GetBinding();
    }
    // Unlike ActiveBinding, the style binding is returned even while a local value masks it.
    return entry->StyleBinding ? entry->StyleBinding->GetBinding() : nullptr;
}

void BindableObject::SetStyleValue(const BindableProperty& property, const Value& value)
{
    if (Entry* entry = Find(property)) {
        entry->StyleBinding.reset();
    }
    // Stored with fromBinding true, so a local binding is not pushed to its source by a style
    // write.
    Store(property, value, ValueLayer::Style, true);
}

void BindableObject::SetStyleBinding(const BindableProperty& property,
    std::shared_ptr<const BindingBase> binding) // NOLINT(performance-unnecessary-value-param)
{
    Entry& entry = FindOrAdd(property);
    entry.StyleBinding = binding->CreateExpression(*this, property, ValueLayer::Style);
    entry.StyleBinding->Apply();
}

void BindableObject::ClearStyleValue(const BindableProperty& property)
{
    Entry* entry = Find(property);
    if (entry == nullptr) {
        return;
    }
    // The style binding is dropped even when no style value was stored.
    entry->StyleBinding.reset();
    if (!entry->HasStyle) {
        return;
    }
    Value oldValue = Effective(*entry);
    entry->Style = Value();
    entry->HasStyle = false;
    Commit(property, oldValue, true);
}

void BindableObject::ApplyContextBindings()
{
    // Applying a binding may add entries; walk by index over the entries present now.
    std::size_t count = entries_.size();
    // Entries added by Apply are past the captured count and are not visited; the context property
    // is skipped so its own binding is not reapplied from itself.
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = *entries_[i].Stored;
        if (entry.Property == &BindingContextProperty) {
            continue;
        }
        if (BindingExpression* binding = entry.ActiveBinding();
            binding != nullptr && !binding->HasExplicitSource()) {
            binding->Apply();
        }
    }
}

// [SECTION] Notification

EventToken BindableObject::AddPropertyChanged(PropertyChangedHandler handler)
{
    EventToken token = detail::NextEventToken();
    if (handlers_.IsRunning()) {
        // While a notification runs, appending to Active could move the handler being called, so
        // the new handler waits and is not called for the current change.
        handlers_.Pending.push_back({ token, std::move(handler), false });
        handlers_.State |= HandlerList::Changed;
    } else {
        handlers_.Active.push_back({ token, std::move(handler), false });
    }
    return token;
}

void BindableObject::RemovePropertyChanged(EventToken token)
{
    auto& handlers = handlers_;
    std::erase_if(
        handlers.Pending, [token](const HandlerList::Handler& h) { return h.Token == token; });
    if (!handlers.IsRunning()) {
        std::erase_if(
            handlers.Active, [token](const HandlerList::Handler& h) { return h.Token == token; });
        return;
    }
    for (auto& handler : handlers.Active) {
        if (handler.Token == token) {
            // Only marked while running; the outermost notification's guard sees Changed and
            // erases it in Settle.
            handler.Removed = true;
            handlers.State |= HandlerList::Changed;
            return;
        }
    }
}

} // namespace tk
