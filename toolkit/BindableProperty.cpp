/*
 * Registers bindable property handles and checks values against them. The constructor rejects
 * options lacking a name, return type or declaring type, caches which values may skip Accept, and
 * passes the default through Accept once. Create and CreateAttached allocate a handle that is
 * never freed and add a PropertyInfo for it to the declaring type, so it can be found there by
 * name; only Create supplies Get and Set.
 */
#include "toolkit/BindableProperty.h"

#include <atomic>

#include "toolkit/BindableObject.h"

namespace tk {

namespace {
// Shared by all registrations; fetch_add returns the previous value, so the first property gets Id
// 0 and concurrent registrations never share one.
std::atomic<std::uint32_t> nextId { 0 };
}

// The initializers after options_ read options_ rather than the moved-from parameter, which works
// because options_ is declared first.
BindableProperty::BindableProperty(Options options, bool attached)
    : options_(std::move(options))
    , attached_(attached)
    , acceptsAny_(options_.ReturnType == &TypeInfo::Any())
    , plainType_(options_.ValidateValue != nullptr || options_.CoerceValue != nullptr
              ? &TypeInfo::Any()
              : options_.ReturnType)
    , changedArgs_ { options_.Name }
    , id_(nextId.fetch_add(1))
{
    if (options_.Name.empty() || options_.ReturnType == nullptr
        || options_.DeclaringType == nullptr) {
        throw ArgumentError(
            "A bindable property needs a name, a return type and a declaring type.");
    }
    // Runs after the null checks because Accept dereferences ReturnType; a mismatched default
    // throws from registration.
    if (options_.DefaultValue.HasValue()) {
        options_.DefaultValue = Accept(options_.DefaultValue);
    }
}

const BindableProperty& BindableProperty::Create(Options options)
{
    // Handles live for the whole process, like the static fields that hold them.
    auto* property = new BindableProperty(std::move(options), false);
    PropertyInfo info;
    info.Name = property->PropertyName();
    info.Type = &property->ReturnType();
    info.BindableHandle = property;
    info.FromText = property->FromText();
    // self points at the Object part of the instance, so it goes back to Object before the cast
    // down to BindableObject.
    info.Get = [property](const void* self) {
        return static_cast<const BindableObject*>(static_cast<const Object*>(self))
            ->GetValue(*property);
    };
    info.Set = [property](void* self, const Value& value) {
        static_cast<BindableObject*>(static_cast<Object*>(self))->SetValue(*property, value);
    };
    const_cast<TypeInfo&>(property->DeclaringType()).AddProperty(std::move(info));
    return *property;
}

const BindableProperty& BindableProperty::CreateAttached(Options options)
{
    // Attached properties get no Get or Set, so a path step naming one reads as empty.
    auto* property = new BindableProperty(std::move(options), true);
    PropertyInfo info;
    info.Name = property->PropertyName();
    info.Type = &property->ReturnType();
    info.BindableHandle = property;
    info.FromText = property->FromText();
    const_cast<TypeInfo&>(property->DeclaringType()).AddProperty(std::move(info));
    return *property;
}

Value BindableProperty::Accept(const Value& value) const
{
    if (value.IsEmpty() || ReturnType().IsAssignableFrom(*value.Type())) {
        return value;
    }
    // Example: a double property given int32 5 is not assignable, both types are numeric, so 5.0
    // is returned; the text "5" throws.
    if (value.Type()->IsNumeric() && ReturnType().IsNumeric()) {
        if (auto converted = value.ConvertTo(ReturnType())) {
            return *converted;
        }
    }
    throw ArgumentError("Value of type '" + value.Type()->Name() + "' is not of type '"
        + ReturnType().Name() + "' required by property '" + PropertyName() + "'.");
}

} // namespace tk
