// NameScope: objects registered under names, found again by name. Holds them weakly: a
// scope never keeps a view alive.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/Object.h"

namespace tk {

class BindableObject;
class BindableProperty;

/// Objects registered under names, found again by name.
class NameScope : public Object {
    TK_OBJECT(NameScope, Object)
public:
    /// Throws ArgumentError when the name is empty or already registered.
    void RegisterName(const std::string& name, const Object& object);
    void UnregisterName(std::string_view name);
    /// The object registered under the name, or null.
    Object* FindByName(std::string_view name) const;
    template <class T> T* FindByName(std::string_view name) const
    {
        return dynamic_cast<T*>(FindByName(name));
    }

    /// The attached property that gives an object its own name scope.
    static const BindableProperty& NameScopeProperty;
    static std::shared_ptr<NameScope> GetNameScope(const BindableObject& bindable);
    static void SetNameScope(BindableObject& bindable, const std::shared_ptr<NameScope>& scope);

private:
    std::map<std::string, ObjectRef, std::less<>> names_;
};

} // namespace tk
