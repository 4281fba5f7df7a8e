/*
 * Keeps a map from names to ObjectRefs. Registering refuses an empty name, and it refuses a name
 * whose object is still alive. A lookup returns null for an unknown name or a destroyed object. An
 * attached bindable property stores a shared scope on a bindable object.
 */
#include "toolkit/NameScope.h"

#include "toolkit/BindableObject.h"

namespace tk {

const BindableProperty& NameScope::NameScopeProperty = BindableProperty::CreateAttached({
    .Name = "NameScope",
    .ReturnType = &NameScope::StaticType(),
    .DeclaringType = &NameScope::StaticType(),
});

void NameScope::RegisterName(const std::string& name, const Object& object)
{
    if (name.empty()) {
        throw ArgumentError("A name to register must not be empty.");
    }
    // A name whose object has been destroyed (Get returns null) may be registered again, and
    // insert_or_assign then replaces the dead reference.
    if (auto it = names_.find(name); it != names_.end() && it->second.Get() != nullptr) {
        throw ArgumentError(
            "An element with the name \"" + name + "\" already exists in this name scope.");
    }
    names_.insert_or_assign(name, ObjectRef(object));
}

void NameScope::UnregisterName(std::string_view name)
{
    if (auto it = names_.find(name); it != names_.end()) {
        names_.erase(it);
    }
}

Object* NameScope::FindByName(std::string_view name) const
{
    auto it = names_.find(name);
    // This is also null when the registered object has since been destroyed.
    return it == names_.end() ? nullptr : it->second.Get();
}

std::shared_ptr<NameScope> NameScope::GetNameScope(const BindableObject& bindable)
{
    return bindable.GetValue(NameScopeProperty).As<std::shared_ptr<NameScope>>();
}

void NameScope::SetNameScope(BindableObject& bindable, const std::shared_ptr<NameScope>& scope)
{
    bindable.SetValue(NameScopeProperty, Value(scope));
}

} // namespace tk
