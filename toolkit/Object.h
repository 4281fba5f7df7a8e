// Base of every toolkit reference type: run-time type, identity, and a weak reference that
// stays valid from the first line of the constructor to the destructor.
#pragma once

#include <memory>

#include "toolkit/TypeInfo.h"

namespace tk {

class Object;

/// A non-owning reference to an Object that knows when the object is gone. Unlike
/// weak_from_this() it works while the object is still being constructed.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(const Object& object);

    /// The object, or nullptr once it has been destroyed.
    Object* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& other) const { return Get() == other.Get(); }

private:
    std::shared_ptr<Object*> cell_;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const TypeInfo& GetType() const { return StaticType(); }
    static const TypeInfo& StaticType();

private:
    friend class ObjectRef;
    /// Shared with every ObjectRef; the destructor clears the pointer it holds.
    mutable std::shared_ptr<Object*> self_;
};

} // namespace tk

/// Declares the run-time type of a toolkit class: put it first in the class body.
/// The type's descriptor is created on first use, named after the class, with `Base`'s
/// descriptor as its base.
#define TK_OBJECT(Class, Base) TK_DETAIL_OBJECT(Class, Base, ::tk::detail::DescribeNothing)

/// As TK_OBJECT, and calls the class's `static void DescribeType(tk::TypeInfo&)` once when the
/// descriptor is made, to add properties or an indexer that are not bindable properties.
/// DescribeType must refer to its own type through its parameter, not StaticType().
#define TK_OBJECT_DESCRIBED(Class, Base) TK_DETAIL_OBJECT(Class, Base, Class::DescribeType)

/// What both declare; `describe` is called once with the new descriptor.
#define TK_DETAIL_OBJECT(Class, Base, describe)                                                    \
public:                                                                                            \
    using ThisType [[maybe_unused]] = Class;                                                       \
    static const ::tk::TypeInfo& StaticType()                                                      \
    {                                                                                              \
        static ::tk::TypeInfo& info = []() -> ::tk::TypeInfo& {                                    \
            auto& type = ::tk::detail::MakeObjectType(#Class, &Base::StaticType());                \
            (describe)(type);                                                                      \
            return type;                                                                           \
        }();                                                                                       \
        return info;                                                                               \
    }                                                                                              \
    const ::tk::TypeInfo& GetType() const override                                                 \
    {                                                                                              \
        return StaticType();                                                                       \
    }                                                                                              \
                                                                                                   \
private:

namespace tk::detail {
/// Creates (once per class, never freed) the descriptor of a toolkit object type.
TypeInfo& MakeObjectType(const char* name, const TypeInfo* base);
/// What TK_OBJECT adds to a descriptor beyond its bindable properties.
inline void DescribeNothing(TypeInfo& /*type*/)
{
}
} // namespace tk::detail
