/*
 * Registers the Phone and Tablet fields as untyped reflection properties so markup can fill them,
 * and picks one of them for a target type and idiom. The chosen value is returned unchanged when
 * it already fits, converted when it does not, and an ArgumentError is thrown when neither works.
 */
#include "toolkit/application/OnIdiomValue.h"

#include "toolkit/Errors.h"
#include "toolkit/application/Device.h"

namespace tk {

void OnIdiomValue::DescribeType(TypeInfo& type)
{
    // Builds a property whose getter and setter reach the given field through the member pointer,
    // casting the opaque object pointer back by way of Object.
    auto describe = [&type](const char* name, Value OnIdiomValue::*member) {
        PropertyInfo property;
        property.Name = name;
        property.Type = &TypeInfo::Any();
        property.Get = [member](const void* self) {
            return static_cast<const OnIdiomValue*>(static_cast<const Object*>(self))->*member;
        };
        property.Set = [member](void* self, const Value& value) {
            static_cast<OnIdiomValue*>(static_cast<Object*>(self))->*member = value;
        };
        type.AddProperty(std::move(property));
    };
    describe("Phone", &OnIdiomValue::Phone);
    describe("Tablet", &OnIdiomValue::Tablet);
}

Value OnIdiomValue::ProvideValue(const TypeInfo& targetType, TargetIdiom idiom) const
{
    const Value& chosen = idiom == TargetIdiom::Tablet ? Tablet : Phone;
    // The empty check comes first, so Type() is read only for a set value.
    if (chosen.IsEmpty() || targetType.IsAssignableFrom(*chosen.Type())) {
        return chosen;
    }
    if (auto converted = chosen.ConvertTo(targetType)) {
        return *converted;
    }
    throw ArgumentError("The OnIdiom value '" + chosen.ToString() + "' cannot be converted to '"
        + targetType.Name() + "'.");
}

Value OnIdiomValue::ProvideValue(const TypeInfo& targetType) const
{
    return ProvideValue(targetType, Device::Idiom());
}

} // namespace tk
