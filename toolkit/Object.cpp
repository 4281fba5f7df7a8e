/*
 * Implements the identity cell that an Object shares with its ObjectRefs, and the root type
 * descriptor.
 */
#include "toolkit/Object.h"

#include "toolkit/Value.h"

namespace tk {

ObjectRef::ObjectRef(const Object& object)
{
    // The first ObjectRef creates the cell, so an object that is never referenced allocates none;
    // every later reference shares it.
    if (!object.self_) {
        object.self_ = std::make_shared<Object*>(const_cast<Object*>(&object));
    }
    cell_ = object.self_;
}

Object* ObjectRef::Get() const
{
    return cell_ ? *cell_ : nullptr;
}

Object::~Object()
{
    // Nulling the shared cell makes every outstanding ObjectRef return nullptr from Get.
    if (self_) {
        *self_ = nullptr;
    }
}

const TypeInfo& Object::StaticType()
{
    static TypeInfo& info = detail::MakeObjectType("Object", nullptr);
    return info;
}

namespace detail {

TypeInfo& MakeObjectType(const char* name, const TypeInfo* base)
{
    // Descriptors live for the whole process, like the classes they describe.
    auto* type = new TypeInfo(name, StorageKind::Shared, base);
    type->MarkObject();
    type->Equals = &EqualsIdentity;
    type->ToText = &TypeNameText;
    return *type;
}

} // namespace detail

} // namespace tk
