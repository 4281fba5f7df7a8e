// Value: the toolkit's "any object". Empty, or one value of a registered type: small value
// types inline, text, boxed value types, objects and records behind a shared pointer.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include "toolkit/Errors.h"
#include "toolkit/Object.h"
#include "toolkit/TypeInfo.h"

namespace tk {

/// How a Value stores, recognises and loads a T: specialised per kind of type below.
template <class T, class Enable = void> struct ValueTraits;

/// Specialise with `static TypeInfo& Make();` (defined once in a source file) to register a
/// value type; small trivially copyable types are stored inline, others boxed.
template <class T> struct TypeDescriptor;

/// The toolkit's "any object": empty, or one value of a registered type.
class Value {
public:
    Value() noexcept = default;
    Value(std::nullptr_t) noexcept { }
    // Value converts from any registered type; the constraint leaves copies and moves to their
    // own constructors.
    // NOLINTBEGIN(google-explicit-constructor,bugprone-forwarding-reference-overload)
    template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, Value>) Value(T&& value)
    {
        ValueTraits<std::remove_cvref_t<T>>::Store(*this, std::forward<T>(value));
    }
    // NOLINTEND(google-explicit-constructor,bugprone-forwarding-reference-overload)

    Value(const Value& other) { CopyFrom(other); }
    Value(Value&& other) noexcept { MoveFrom(other); }
    Value& operator=(const Value& other)
    {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    ~Value() { Reset(); }

    /// Replaces the content with a copy of `next` and returns the content it had, in one pass
    /// over two inline values (the common case of a property assignment).
    Value Exchange(const Value& next)
    {
        Value previous;
        if ((bits_ | next.bits_) & sharedBit) [[unlikely]] {
            Value copy(next);
            previous.MoveFrom(*this);
            MoveFrom(copy);
            return previous;
        }
        std::memcpy(previous.data_, data_, sizeof(data_));
        previous.bits_ = bits_;
        std::memcpy(data_, next.data_, sizeof(data_));
        bits_ = next.bits_;
        return previous;
    }

    bool HasValue() const { return bits_ != 0; }
    bool IsEmpty() const { return bits_ == 0; }
    /// The run-time type (for objects their most derived type); nullptr when empty.
    const TypeInfo* Type() const
    {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the descriptor's address with its tags off
        return reinterpret_cast<const TypeInfo*>(bits_ & ~tagBits);
    }

    template <class T> bool Is() const { return ValueTraits<T>::Matches(*this); }
    /// Reads the value as T; throws InvalidCastError when it holds another type. Reference
    /// types (shared pointers, optionals) pass an empty value through as null.
    template <class T> T As() const { return ValueTraits<T>::Load(*this); }
    /// The text held; throws InvalidCastError when the value is not text.
    const std::string& AsString() const;
    /// The object held, or null when the value is empty or not an object.
    std::shared_ptr<Object> AsObject() const;
    /// The instance for property and indexer lookup (see PropertyInfo). Inline: a sort reads
    /// it once per record.
    const void* Instance() const
    {
        if (Type() == nullptr) {
            return nullptr;
        }
        return IsShared() ? SharedPointer().get() : static_cast<const void*>(data_);
    }

    /// Equality as the held type defines it; an empty value equals only an empty value.
    bool operator==(const Value& other) const
    {
        if (bits_ != other.bits_) {
            return false;
        }
        if ((bits_ & bitwiseBit) != 0) {
            std::uint64_t a[2];
            std::uint64_t b[2];
            std::memcpy(a, data_, sizeof(a));
            std::memcpy(b, other.data_, sizeof(b));
            return a[0] == b[0] && a[1] == b[1];
        }
        return bits_ == 0 || EqualsSlow(other);
    }
    /// Reference identity for objects, records, text and boxed values; equality for inline values.
    bool SameObject(const Value& other) const;
    /// The text form; empty text for an empty value.
    std::string ToString() const;
    /// The default ordering: empty first, numbers numerically (NaN, whatever its sign, after
    /// every number and equal to another NaN), text by its bytes, dates naturally; throws
    /// ArgumentError for values that cannot be compared with each other.
    static int Compare(const Value& a, const Value& b);

    /// Converts to `target` as bindings and markup do: numbers between numeric types, any value
    /// to text, text through the target's converter. Returns nothing when it cannot.
    std::optional<Value> ConvertTo(const TypeInfo& target) const;

    // Storage access for ValueTraits specialisations. Both fill a value that is still empty
    // (one being constructed), so neither releases a previous content. `bitwise` is the type's
    // BitwiseEquality, passed in so that types known at compile time need not read it.
    template <class T> void StoreInline(const TypeInfo& type, const T& value, bool bitwise)
    {
        static_assert(sizeof(T) <= sizeof(data_) && std::is_trivially_copyable_v<T>);
        // Unused bytes stay zero, so values with bitwise equality compare whole buffers. The
        // buffer is written as one 16-byte block, the width a copy reads it with: a wide load
        // right after narrower stores could not be served from them and would stall.
        std::uint64_t words[2] = { 0, 0 };
        std::memcpy(words, &value, sizeof(T));
        const Block block = { words[0], words[1] };
        std::memcpy(data_, &block, sizeof(block));
        bits_ = reinterpret_cast<std::uintptr_t>(&type) | (bitwise ? bitwiseBit : 0);
    }
    void StoreShared(const TypeInfo& type, std::shared_ptr<void> pointer);
    template <class T> T LoadInline() const
    {
        T result;
        std::memcpy(&result, data_, sizeof(T));
        return result;
    }
    const std::shared_ptr<void>& SharedPointer() const
    {
        return *std::launder(reinterpret_cast<const std::shared_ptr<void>*>(data_));
    }
    [[noreturn]] void ThrowCast(const TypeInfo& wanted) const;

private:
    bool EqualsSlow(const Value& other) const;
    bool IsShared() const { return (bits_ & sharedBit) != 0; }
    // The inline cases stay small enough to inline everywhere; the shared pointer's reference
    // counting lives out of line.
    void Reset() noexcept
    {
        if (IsShared()) {
            ReleaseShared();
        }
        bits_ = 0;
    }
    void CopyFrom(const Value& other)
    {
        if (other.IsShared()) {
            CopyShared(other);
        } else {
            std::memcpy(data_, other.data_, sizeof(data_));
        }
        bits_ = other.bits_;
    }
    void MoveFrom(Value& other) noexcept
    {
        if (other.IsShared()) {
            MoveShared(other);
        } else {
            std::memcpy(data_, other.data_, sizeof(data_));
        }
        bits_ = other.bits_;
        other.bits_ = 0;
    }
    void ReleaseShared() noexcept;
    void CopyShared(const Value& other);
    void MoveShared(Value& other) noexcept;

    using Block = std::uint64_t __attribute__((vector_size(16)));

    // The type descriptor's address (aligned, so its two low bits are free) with the lowest
    // bit set when the storage is a shared pointer, so copies need not look at the descriptor,
    // and the next one set when equal values have equal bytes, so comparisons need not either.
    static constexpr std::uintptr_t sharedBit = 1;
    static constexpr std::uintptr_t bitwiseBit = 2;
    static constexpr std::uintptr_t tagBits = sharedBit | bitwiseBit;
    static_assert(alignof(TypeInfo) > tagBits);
    std::uintptr_t bits_ = 0;
    // Left unset while the value is empty: nothing reads it then, and every store and copy
    // writes all of it, so a zeroing here would be a dead store on every copy.
    alignas(8) unsigned char data_[16];
};

/// The descriptor of T's type.
template <class T> const TypeInfo& TypeOf()
{
    return ValueTraits<std::remove_cvref_t<T>>::Type();
}

namespace detail {
TypeInfo& MakeValueType(const char* name, StorageKind storage);
[[noreturn]] void ThrowCastFromEmpty(const TypeInfo& wanted);
std::string DemangledName(const char* mangled);

template <class T> bool EqualsInline(const Value& a, const Value& b)
{
    return a.LoadInline<T>() == b.LoadInline<T>();
}
template <class T> bool EqualsBoxed(const Value& a, const Value& b)
{
    return *static_cast<const T*>(a.Instance()) == *static_cast<const T*>(b.Instance());
}
bool EqualsIdentity(const Value& a, const Value& b);
std::string TypeNameText(const Value& value);
} // namespace detail

// [SECTION] Built-in scalar types

/// The traits of a scalar stored inside the Value itself.
template <class T> struct InlineScalarTraits {
    static void Store(Value& value, T v) { value.StoreInline(Type(), v, std::is_integral_v<T>); }
    static bool Matches(const Value& value) { return value.Type() == &Type(); }
    static T Load(const Value& value)
    {
        if (!Matches(value)) {
            value.ThrowCast(Type());
        }
        return value.LoadInline<T>();
    }
    static const TypeInfo& Type();
};

namespace detail {
TypeInfo& MakeBooleanType();
TypeInfo& MakeInt32Type();
TypeInfo& MakeInt64Type();
TypeInfo& MakeDoubleType();
} // namespace detail

// Defined inline so the hot path (a Value made from a number) needs no call.
template <> inline const TypeInfo& InlineScalarTraits<bool>::Type()
{
    static const TypeInfo& info = detail::MakeBooleanType();
    return info;
}
template <> inline const TypeInfo& InlineScalarTraits<std::int32_t>::Type()
{
    static const TypeInfo& info = detail::MakeInt32Type();
    return info;
}
template <> inline const TypeInfo& InlineScalarTraits<std::int64_t>::Type()
{
    static const TypeInfo& info = detail::MakeInt64Type();
    return info;
}
template <> inline const TypeInfo& InlineScalarTraits<double>::Type()
{
    static const TypeInfo& info = detail::MakeDoubleType();
    return info;
}

template <> struct ValueTraits<bool> : InlineScalarTraits<bool> {
};
template <> struct ValueTraits<std::int32_t> : InlineScalarTraits<std::int32_t> {
};
template <> struct ValueTraits<std::int64_t> : InlineScalarTraits<std::int64_t> {
};
template <> struct ValueTraits<double> : InlineScalarTraits<double> {
};

template <> struct ValueTraits<std::string> {
    static void Store(Value& value, std::string text)
    {
        value.StoreShared(Type(), std::make_shared<std::string>(std::move(text)));
    }
    static bool Matches(const Value& value) { return value.Type() == &Type(); }
    static std::string Load(const Value& value) { return value.AsString(); }
    static const TypeInfo& Type();
};
template <> struct ValueTraits<std::string_view> {
    static void Store(Value& value, std::string_view text)
    {
        ValueTraits<std::string>::Store(value, std::string(text));
    }
    static const TypeInfo& Type() { return ValueTraits<std::string>::Type(); }
};
template <> struct ValueTraits<const char*> {
    static void Store(Value& value, const char* text)
    {
        ValueTraits<std::string>::Store(value, std::string(text));
    }
    static const TypeInfo& Type() { return ValueTraits<std::string>::Type(); }
};
template <std::size_t N> struct ValueTraits<char[N]> {
    static void Store(Value& value, const char* text)
    {
        ValueTraits<std::string>::Store(value, std::string(text));
    }
    static const TypeInfo& Type() { return ValueTraits<std::string>::Type(); }
};

template <> struct ValueTraits<Value> {
    static bool Matches(const Value&) { return true; }
    static Value Load(const Value& value) { return value; }
    static const TypeInfo& Type() { return TypeInfo::Any(); }
};

// [SECTION] Registered value types (colours, thicknesses, dates, enums, ...)

template <class T>
concept RegisteredValueType = requires
{
    TypeDescriptor<T>::Make();
};

template <RegisteredValueType T> struct ValueTraits<T> {
    static constexpr bool IsInline = sizeof(T) <= 16 && std::is_trivially_copyable_v<T>;

    static void Store(Value& value, const T& v)
    {
        if constexpr (IsInline) {
            value.StoreInline(Type(), v, Type().BitwiseEquality());
        } else {
            value.StoreShared(Type(), std::make_shared<T>(v));
        }
    }
    static bool Matches(const Value& value) { return value.Type() == &Type(); }
    static T Load(const Value& value)
    {
        if (!Matches(value)) {
            value.ThrowCast(Type());
        }
        if constexpr (IsInline) {
            return value.LoadInline<T>();
        } else {
            return *static_cast<const T*>(value.Instance());
        }
    }
    static const TypeInfo& Type()
    {
        static TypeInfo& info = TypeDescriptor<T>::Make();
        return info;
    }
};

/// An enum whose members are bit flags declares `constexpr bool DescribesFlags(E)` beside it.
template <class E>
concept FlagsEnum = requires(E e)
{
    {
        DescribesFlags(e)
        } -> std::same_as<bool>;
};

namespace detail {
TypeInfo& MakeEnumType(
    const char* name, std::vector<std::pair<std::string, std::int32_t>> members, bool flags);
}

/// Enums described with BOOST_DESCRIBE_ENUM: stored inline, text form is the member name,
/// converted from text by member name or number. A combination of flags is written as its
/// members' names joined by ", " ("Bold, Italic"), and reads back.
template <class E>
requires std::is_enum_v<E> && boost::describe::has_describe_enumerators<
    E>::value struct ValueTraits<E> {
    static void Store(Value& value, E v)
    {
        value.StoreInline(Type(), static_cast<std::int32_t>(v), true);
    }
    static bool Matches(const Value& value) { return value.Type() == &Type(); }
    static E Load(const Value& value)
    {
        if (!Matches(value)) {
            value.ThrowCast(Type());
        }
        return static_cast<E>(value.LoadInline<std::int32_t>());
    }
    static const TypeInfo& Type()
    {
        static TypeInfo& info = []() -> TypeInfo& {
            std::vector<std::pair<std::string, std::int32_t>> members;
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
                [&](auto d) { members.emplace_back(d.name, static_cast<std::int32_t>(d.value)); });
            return detail::MakeEnumType(
                DemangledName(typeid(E).name()).c_str(), std::move(members), FlagsEnum<E>);
        }();
        return info;
    }

private:
    static std::string DemangledName(const char* mangled) { return detail::DemangledName(mangled); }
};

// [SECTION] Objects and records

template <class T>
struct ValueTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    using Stored = std::remove_const_t<T>;
    static void Store(Value& value, const std::shared_ptr<T>& object)
    {
        if (!object) {
            value = Value();
            return;
        }
        auto* base = const_cast<Object*>(static_cast<const Object*>(object.get()));
        value.StoreShared(object->GetType(), std::shared_ptr<void>(object, base));
    }
    static bool Matches(const Value& value)
    {
        return value.Type() != nullptr && Stored::StaticType().IsAssignableFrom(*value.Type());
    }
    static std::shared_ptr<T> Load(const Value& value)
    {
        if (value.IsEmpty()) {
            return nullptr;
        }
        if (!Matches(value)) {
            value.ThrowCast(Stored::StaticType());
        }
        auto object = value.AsObject();
        return std::static_pointer_cast<T>(std::dynamic_pointer_cast<Stored>(object));
    }
    static const TypeInfo& Type() { return Stored::StaticType(); }
};

namespace detail {
TypeInfo& MakeRecordType(const char* name);
template <class T> struct IsOptional : std::false_type { };
template <class T> struct IsOptional<std::optional<T>> : std::true_type { };
TypeInfo& MakeListType(const char* name, const TypeInfo& indexType);
} // namespace detail

/// Plain record structs described with BOOST_DESCRIBE_STRUCT: held by shared pointer with
/// reference identity; every described member is a read/write property by its name.
template <class T>
requires boost::describe::has_describe_members<std::remove_const_t<T>>::value struct ValueTraits<
    std::shared_ptr<T>> {
    using Stored = std::remove_const_t<T>;
    static void Store(Value& value, const std::shared_ptr<T>& record)
    {
        if (!record) {
            value = Value();
            return;
        }
        value.StoreShared(
            Type(), std::const_pointer_cast<Stored>(std::shared_ptr<const Stored>(record)));
    }
    static bool Matches(const Value& value) { return value.Type() == &Type(); }
    static std::shared_ptr<T> Load(const Value& value)
    {
        if (value.IsEmpty()) {
            return nullptr;
        }
        if (!Matches(value)) {
            value.ThrowCast(Type());
        }
        return std::static_pointer_cast<Stored>(value.SharedPointer());
    }
    static const TypeInfo& Type()
    {
        static TypeInfo& info = []() -> TypeInfo& {
            TypeInfo& type
                = detail::MakeRecordType(detail::DemangledName(typeid(Stored).name()).c_str());
            using Members = boost::describe::describe_members<Stored, boost::describe::mod_public>;
            boost::mp11::mp_for_each<Members>([&](auto member) {
                using MemberType
                    = std::remove_cvref_t<decltype(std::declval<Stored&>().*member.pointer)>;
                PropertyInfo property;
                property.Name = member.name;
                property.Type = &TypeOf<MemberType>();
                property.Get = [](const void* self) {
                    return Value(static_cast<const Stored*>(self)->*decltype(member)::pointer);
                };
                property.Set = [](void* self, const Value& v) {
                    static_cast<Stored*>(self)->*decltype(member)::pointer = v.As<MemberType>();
                };
                property.Field = [](const void* self) -> const void* {
                    return &(static_cast<const Stored*>(self)->*decltype(member)::pointer);
                };
                property.FieldIsOptional = detail::IsOptional<MemberType>::value;
                type.AddProperty(std::move(property));
            });
            return type;
        }();
        return info;
    }
};

template <class T> struct ValueTraits<std::optional<T>> {
    static void Store(Value& value, const std::optional<T>& v)
    {
        if (v) {
            value = Value(*v);
        } else {
            value = Value();
        }
    }
    static bool Matches(const Value& value)
    {
        return value.IsEmpty() || ValueTraits<T>::Matches(value);
    }
    static std::optional<T> Load(const Value& value)
    {
        if (value.IsEmpty()) {
            return std::nullopt;
        }
        return ValueTraits<T>::Load(value);
    }
    static const TypeInfo& Type() { return TypeOf<T>(); }
};

/// Standard containers held by a record: boxed, read-only, with an integer (vector) or text
/// (map) indexer that ValuePath-style lookups use.
template <class T> struct ValueTraits<std::vector<T>> {
    static void Store(Value& value, std::vector<T> items)
    {
        value.StoreShared(Type(), std::make_shared<std::vector<T>>(std::move(items)));
    }
    static bool Matches(const Value& value) { return value.Type() == &Type(); }
    static std::vector<T> Load(const Value& value)
    {
        if (!Matches(value)) {
            value.ThrowCast(Type());
        }
        return *static_cast<const std::vector<T>*>(value.Instance());
    }
    static const TypeInfo& Type()
    {
        static TypeInfo& info = []() -> TypeInfo& {
            TypeInfo& type = detail::MakeListType(
                ("std::vector<" + TypeOf<T>().Name() + ">").c_str(), TypeOf<std::int32_t>());
            type.SetIndexer({ &TypeOf<std::int32_t>(), [](const void* self, const Value& index) {
                                 const auto& items = *static_cast<const std::vector<T>*>(self);
                                 auto i = index.As<std::int32_t>();
                                 if (i < 0 || static_cast<std::size_t>(i) >= items.size()) {
                                     throw IndexOutOfRangeError(
                                         "Index was outside the bounds of the list.");
                                 }
                                 return Value(items[static_cast<std::size_t>(i)]);
                             } });
            return type;
        }();
        return info;
    }
};

template <class T> struct ValueTraits<std::map<std::string, T>> {
    using Map = std::map<std::string, T>;
    static void Store(Value& value, Map items)
    {
        value.StoreShared(Type(), std::make_shared<Map>(std::move(items)));
    }
    static bool Matches(const Value& value) { return value.Type() == &Type(); }
    static Map Load(const Value& value)
    {
        if (!Matches(value)) {
            value.ThrowCast(Type());
        }
        return *static_cast<const Map*>(value.Instance());
    }
    static const TypeInfo& Type()
    {
        static TypeInfo& info = []() -> TypeInfo& {
            TypeInfo& type = detail::MakeListType(
                ("std::map<std::string, " + TypeOf<T>().Name() + ">").c_str(),
                TypeOf<std::string>());
            type.SetIndexer({ &TypeOf<std::string>(), [](const void* self, const Value& index) {
                                 const auto& items = *static_cast<const Map*>(self);
                                 auto it = items.find(index.AsString());
                                 if (it == items.end()) {
                                     throw KeyNotFoundError("The given key '" + index.AsString()
                                         + "' was not present in the dictionary.");
                                 }
                                 return Value(it->second);
                             } });
            return type;
        }();
        return info;
    }
};

} // namespace tk
