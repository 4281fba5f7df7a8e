/*
 * Implements the out-of-line parts of Value and builds the type descriptors it relies on. A Value
 * keeps a descriptor address tagged with two low bits in bits_, plus a 16-byte buffer that holds
 * either an inline scalar or a shared_ptr built in place. The shared-storage helpers below must
 * pair each placement construction with exactly one destruction. Equality, ordering, text form and
 * conversion dispatch on the descriptor's function slots, with fast paths for Int32 and String.
 * Descriptors are heap-allocated once and reached through function-local statics. Templated kinds
 * are interned by name under a mutex, and enum descriptors keep their members in shared vectors
 * captured by their ToText and FromText lambdas.
 */
#include "toolkit/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include <boost/core/demangle.hpp>
#include <fmt/format.h>

#include "toolkit/Text.h"

namespace tk {

// [SECTION] Storage and identity

void Value::StoreShared(const TypeInfo& type, std::shared_ptr<void> pointer)
{
    // The buffer is still empty, so the shared_ptr is constructed in place rather than assigned.
    // sharedBit tells copies and Reset to use the out-of-line reference counting, and the absent
    // bitwiseBit sends equality through EqualsSlow.
    new (data_) std::shared_ptr<void>(std::move(pointer));
    bits_ = reinterpret_cast<std::uintptr_t>(&type) | sharedBit;
}

void Value::ReleaseShared() noexcept
{
    // std::launder is needed because the shared_ptr lives in a raw byte buffer created by
    // placement new. Reset clears bits_ afterwards, so this runs once per stored pointer.
    std::launder(reinterpret_cast<std::shared_ptr<void>*>(data_))->~shared_ptr();
}

void Value::CopyShared(const Value& other)
{
    // This adds a second owner of the same object, so a copied Value is still SameObject with its
    // source.
    new (data_) std::shared_ptr<void>(other.SharedPointer());
}

void Value::MoveShared(Value& other) noexcept
{
    auto* source = std::launder(reinterpret_cast<std::shared_ptr<void>*>(other.data_));
    new (data_) std::shared_ptr<void>(std::move(*source));
    // The moved-from shared_ptr is empty but still alive, so it is destroyed here. MoveFrom then
    // only zeroes other.bits_, and Reset on the source never runs the destructor a second time.
    source->~shared_ptr();
}

void Value::ThrowCast(const TypeInfo& wanted) const
{
    if (Type() == nullptr) {
        detail::ThrowCastFromEmpty(wanted);
    }
    throw InvalidCastError(
        "Unable to cast a value of type '" + Type()->Name() + "' to type '" + wanted.Name() + "'.");
}

const std::string& Value::AsString() const
{
    // Descriptors are compared by address, so only a value whose type is exactly String passes.
    if (Type() != &TypeOf<std::string>()) {
        ThrowCast(TypeOf<std::string>());
    }
    // The reference points into the shared string and stays valid only while some Value owns it.
    return *static_cast<const std::string*>(SharedPointer().get());
}

std::shared_ptr<Object> Value::AsObject() const
{
    if (Type() == nullptr || !Type()->IsObject()) {
        return nullptr;
    }
    // The aliasing constructor shares ownership with the stored void pointer but yields an Object
    // pointer. This works because object values are stored through their Object base address.
    return { SharedPointer(), static_cast<Object*>(SharedPointer().get()) };
}

bool Value::EqualsSlow(const Value& other) const
{
    // Reached from operator== only when both values share a type and are neither empty nor
    // bitwise-comparable. A type without Equals falls back to identity.
    return Type()->Equals != nullptr ? Type()->Equals(*this, other) : SameObject(other);
}

bool Value::SameObject(const Value& other) const
{
    // bits_ carries the descriptor and tags, so values of different types, or an empty and a full
    // value, differ here.
    if (bits_ != other.bits_) {
        return false;
    }
    if (bits_ == 0) {
        return true;
    }
    if (IsShared()) {
        return SharedPointer().get() == other.SharedPointer().get();
    }
    // Inline values have no identity, so they compare with their type's own Equals.
    return Type()->Equals(*this, other);
}

std::string Value::ToString() const
{
    if (Type() == nullptr) {
        return {};
    }
    // A type without a text converter prints its name.
    return Type()->ToText ? Type()->ToText(*this) : Type()->Name();
}

// [SECTION] Ordering and conversion

namespace {

std::optional<double> AsNumber(const Value& value)
{
    const TypeInfo* type = value.Type();
    if (type == &TypeOf<std::int32_t>()) {
        // Int64 loses precision past 2^53: 9007199254740993 reads as 9007199254740992.
        return value.LoadInline<std::int32_t>();
    }
    if (type == &TypeOf<std::int64_t>()) {
        return static_cast<double>(value.LoadInline<std::int64_t>());
    }
    if (type == &TypeOf<double>()) {
        return value.LoadInline<double>();
    }
    return std::nullopt;
}

template <class T> int ThreeWay(const T& a, const T& b)
{
    // Only operator< is used. Equal values, and -0.0 against 0.0, give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

/// Numbers in order, with every NaN (whatever its sign) after every number and tied with
/// other NaNs, so that the ordering stays a total one that sorts and binary searches agree on.
int CompareNumbers(double a, double b)
{
    bool aNan = std::isnan(a);
    bool bNan = std::isnan(b);
    if (aNan || bNan) {
        // Example: (NaN, 1.0) gives 1, (1.0, NaN) gives -1, and (NaN, NaN) gives 0.
        return aNan == bNan ? 0 : (aNan ? 1 : -1);
    }
    return ThreeWay(a, b);
}

} // namespace

int Value::Compare(const Value& a, const Value& b)
{
    if (a.IsEmpty() || b.IsEmpty()) {
        // Empty sorts first: Compare(empty, 5) is -1, and two empty values tie.
        return a.IsEmpty() ? (b.IsEmpty() ? 0 : -1) : 1;
    }
    if (a.Type() == b.Type()) {
        // Int32 and String are handled directly to avoid the indirect call through the descriptor.
        if (a.Type() == &TypeOf<std::int32_t>()) {
            return ThreeWay(a.LoadInline<std::int32_t>(), b.LoadInline<std::int32_t>());
        }
        if (a.Type() == &TypeOf<std::string>()) {
            int result = a.AsString().compare(b.AsString());
            // std::string::compare may return any magnitude, so it is normalised to -1, 0 or 1.
            return result < 0 ? -1 : (result > 0 ? 1 : 0);
        }
        // Two values of the same type with no Compare slot fall through to the throw.
        if (a.Type()->Compare != nullptr) {
            return a.Type()->Compare(a, b);
        }
    } else if (a.Type()->IsNumeric() && b.Type()->IsNumeric()) {
        // Mixed numeric types compare as doubles: Int32 3 against Double 2.5 compares 3.0 with 2.5
        // and gives 1.
        return CompareNumbers(*AsNumber(a), *AsNumber(b));
    }
    throw ArgumentError("Values of type '" + a.Type()->Name() + "' and '" + b.Type()->Name()
        + "' cannot be compared.");
}

std::optional<Value> Value::ConvertTo(const TypeInfo& target) const
{
    if (Type() == nullptr || target.IsAssignableFrom(*Type())) {
        // An empty value converts to empty, and a value already assignable to the target is
        // returned unchanged.
        return *this;
    }
    if (&target == &TypeOf<std::string>()) {
        // Any value becomes text through ToString, so Int32 42 becomes "42".
        return Value(ToString());
    }
    if (Type()->IsNumeric() && target.IsNumeric()) {
        double number = *AsNumber(*this);
        if (&target == &TypeOf<double>()) {
            return Value(number);
        }
        // NaN has no integer counterpart, so it converts to nothing.
        if (std::isnan(number)) {
            return std::nullopt;
        }
        // nearbyint uses the current rounding mode. Under the default round-half-even, 2.5 becomes
        // 2 and 3.5 becomes 4.
        double rounded = std::nearbyint(number);
        if (&target == &TypeOf<std::int32_t>()) {
            // The bounds check uses the rounded value: 2147483647.4 rounds to 2147483647 and is
            // accepted, while 2147483648.0 returns nothing.
            if (rounded < std::numeric_limits<std::int32_t>::min()
                || rounded > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            return Value(static_cast<std::int32_t>(rounded));
        }
        // Magnitudes below 9.2e18 are under the Int64 limit, so the cast stays in range. Larger
        // rounded values return nothing.
        if (&target == &TypeOf<std::int64_t>() && std::abs(rounded) < 9.2e18) {
            return Value(static_cast<std::int64_t>(rounded));
        }
        return std::nullopt;
    }
    if (Type() == &TypeOf<std::string>() && target.FromText) {
        // Only exceptions derived from Error become "no conversion". Any other exception
        // propagates to the caller.
        try {
            Value converted = target.FromText(AsString());
            // A converter that yields an unrelated type falls through and returns nothing.
            if (converted.IsEmpty() || target.IsAssignableFrom(*converted.Type())) {
                return converted;
            }
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// [SECTION] Built-in type descriptors

namespace detail {

TypeInfo& MakeValueType(const char* name, StorageKind storage)
{
    // Descriptors are never freed here, so references cached in function-local statics stay valid
    // for the program's life.
    return *new TypeInfo(name, storage);
}

void ThrowCastFromEmpty(const TypeInfo& wanted)
{
    throw InvalidCastError("An empty value cannot be read as type '" + wanted.Name() + "'.");
}

std::string DemangledName(const char* mangled)
{
    return boost::core::demangle(mangled);
}

bool EqualsIdentity(const Value& a, const Value& b)
{
    return a.SameObject(b);
}

std::string TypeNameText(const Value& value)
{
    return value.Type()->Name();
}

namespace {

// Descriptors of templated kinds (enums, records, containers) are made inside function
// templates whose statics GCC may keep per translation unit (their initialisers hold
// lambdas); keeping one descriptor per type name makes every unit share it.
TypeInfo* FindInterned(std::string_view name, bool& created, StorageKind storage)
{
    static std::mutex mutex;
    // std::less<> allows lookup by string_view without building a temporary string. The map's keys
    // own copies of the names.
    static std::map<std::string, TypeInfo*, std::less<>> byName;
    std::lock_guard lock(mutex);
    if (auto it = byName.find(name); it != byName.end()) {
        created = false;
        return it->second;
    }
    auto& type = MakeValueType(std::string(name).c_str(), storage);
    byName.emplace(std::string(name), &type);
    created = true;
    return &type;
}

} // namespace

TypeInfo& MakeRecordType(const char* name)
{
    bool created = false;
    auto& type = *FindInterned(name, created, StorageKind::Shared);
    // These slots are set again on every call, even for an interned descriptor. They always get
    // the same values, so the result is identity equality and the type name as text.
    type.Equals = &EqualsIdentity;
    type.ToText = &TypeNameText;
    return type;
}

TypeInfo& MakeListType(const char* name, const TypeInfo&)
{
    bool created = false;
    auto& type = *FindInterned(name, created, StorageKind::Shared);
    type.Equals = &EqualsIdentity;
    type.ToText = &TypeNameText;
    return type;
}

TypeInfo& MakeEnumType(
    const char* name, std::vector<std::pair<std::string, std::int32_t>> members, bool flags)
{
    bool created = false;
    auto& type = *FindInterned(name, created, StorageKind::Inline);
    // Only the first call for a name configures the descriptor. Later calls return it unchanged
    // and ignore their members argument.
    if (!created) {
        return type;
    }
    type.MarkEnum();
    // Members are stored as zero-padded Int32, so equal members have equal bytes.
    type.MarkBitwiseEquality();
    using Members = std::vector<std::pair<std::string, std::int32_t>>;
    auto shared = std::make_shared<Members>(std::move(members));
    type.Equals = &EqualsInline<std::int32_t>;
    type.Compare = [](const Value& a, const Value& b) {
        return ThreeWay(a.LoadInline<std::int32_t>(), b.LoadInline<std::int32_t>());
    };
    auto byValueDescending = std::make_shared<Members>(*shared);
    // stable_sort keeps declaration order among members that share a value.
    std::stable_sort(byValueDescending->begin(), byValueDescending->end(),
        [](const auto& a, const auto& b) { return a.second > b.second; });
    type.ToText = [shared, byValueDescending, flags](const Value& value) {
        auto number = value.LoadInline<std::int32_t>();
        // An exact match wins, and the first declared member with that value is the one named.
        for (const auto& [name, member] : *shared) {
            if (member == number) {
                return name;
            }
        }
        if (flags) {
            // Largest members first, so a named combination is used whole; written smallest
            // first.
            std::vector<const std::string*> names;
            std::int32_t rest = number;
            for (const auto& [name, member] : *byValueDescending) {
                // Example with Bold=1, Italic=2, BoldItalic=3, Under=4 and number 7: Under takes 4
                // leaving 3, then BoldItalic takes 3 leaving 0, so the text is "BoldItalic,
                // Under". Zero members are skipped because they would always match.
                if (member != 0 && (rest & member) == member) {
                    names.push_back(&name);
                    rest &= ~member;
                }
            }
            // Bits that no member covers, for example 8, fall back to the decimal number.
            if (rest == 0) {
                std::reverse(names.begin(), names.end());
                std::string text;
                for (const std::string* name : names) {
                    text.append(text.empty() ? "" : ", ").append(*name);
                }
                return text;
            }
        }
        return std::to_string(number);
    };
    auto memberNamed = [shared](std::string_view text) -> std::optional<std::int32_t> {
        for (const auto& [name, member] : *shared) {
            if (name == text) {
                return member;
            }
        }
        return std::nullopt;
    };
    // Text is tried as an exact member name, then as a whole decimal Int32, then as a
    // comma-separated list. Name matching is case-sensitive.
    type.FromText = [memberNamed, flags, &type](std::string_view text) -> Value {
        Value result;
        if (auto member = memberNamed(text)) {
            result.StoreInline(type, *member, true);
            return result;
        }
        std::int32_t number = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (ec == std::errc() && end == text.data() + text.size()) {
            result.StoreInline(type, number, true);
            return result;
        }
        if (flags && text.find(',') != std::string_view::npos) {
            std::int32_t combined = 0;
            bool known = true;
            // The loop runs while start <= size, so a trailing comma yields an empty piece. The
            // empty name fails the lookup, and the text is rejected.
            for (std::size_t start = 0; known && start <= text.size();) {
                const std::size_t comma = std::min(text.find(',', start), text.size());
                const auto member = memberNamed(Text::Trim(text.substr(start, comma - start)));
                known = member.has_value();
                // "Bold, Italic" trims each piece and combines 1 | 2 into 3.
                combined |= member.value_or(0);
                start = comma + 1;
            }
            if (known) {
                result.StoreInline(type, combined, true);
                return result;
            }
        }
        throw ArgumentError("'" + std::string(text) + "' is not a member of " + type.Name() + ".");
    };
    return type;
}

template <class T> Value ParseNumber(std::string_view text, const char* typeName)
{
    T number {};
    std::string_view trimmed = text;
    // Only spaces are trimmed, so " +42 " reads 42 while "4 2" stops at the inner space and is
    // rejected.
    while (!trimmed.empty() && trimmed.front() == ' ') {
        trimmed.remove_prefix(1);
    }
    while (!trimmed.empty() && trimmed.back() == ' ') {
        trimmed.remove_suffix(1);
    }
    // One sign at most: the reader takes '-' itself, so a '-' after a '+' would be a second.
    bool hadPlus = false;
    if (!trimmed.empty() && trimmed.front() == '+') {
        trimmed.remove_prefix(1);
        hadPlus = true;
    }
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    // from_chars accepts a leading '-', so "+-5" would parse as -5. It is marked invalid here
    // instead.
    if (hadPlus && !trimmed.empty() && trimmed.front() == '-') {
        ec = std::errc::invalid_argument;
    }
    // Out-of-range text, such as "1e400" for Double or "3000000000" for Int32, raises
    // OverflowError rather than ArgumentError.
    if (ec == std::errc::result_out_of_range) {
        throw OverflowError(
            "Value was either too large or too small for " + std::string(typeName) + ".");
    }
    if (ec != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty()) {
        throw ArgumentError("Input string '" + std::string(text)
            + "' was not in a correct format for " + std::string(typeName) + ".");
    }
    return Value(number);
}

template <class T> TypeInfo& MakeScalarType(const char* name)
{
    // Scalar descriptors are not interned. Each is created once by the inline statics of
    // InlineScalarTraits.
    auto& type = MakeValueType(name, StorageKind::Inline);
    type.Equals = &EqualsInline<T>;
    type.Compare = [](const Value& a, const Value& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return CompareNumbers(a.LoadInline<T>(), b.LoadInline<T>());
        } else {
            return ThreeWay(a.LoadInline<T>(), b.LoadInline<T>());
        }
    };
    type.ToText = [](const Value& value) { return fmt::format("{}", value.LoadInline<T>()); };
    if constexpr (std::is_same_v<T, bool>) {
        // Boolean replaces the generic text form and is never marked numeric, so ordering and
        // conversion do not treat it as a number.
        type.ToText = [](const Value& value) {
            return std::string(value.LoadInline<bool>() ? "True" : "False");
        };
        type.FromText = [](std::string_view text) -> Value {
            if (text == "True" || text == "true") {
                return { true };
            }
            if (text == "False" || text == "false") {
                return { false };
            }
            throw ArgumentError(
                "String '" + std::string(text) + "' was not recognized as a valid Boolean.");
        };
    } else {
        type.MarkNumeric();
        // name points at a string literal, so capturing the pointer stays valid.
        type.FromText = [name](std::string_view text) { return ParseNumber<T>(text, name); };
    }
    if constexpr (std::is_integral_v<T>) {
        // Double gets no bitwise equality because 0.0 equals -0.0 with different bytes and NaN
        // never equals itself.
        type.MarkBitwiseEquality();
    }
    return type;
}

} // namespace detail

namespace detail {
TypeInfo& MakeBooleanType()
{
    return MakeScalarType<bool>("Boolean");
}
TypeInfo& MakeInt32Type()
{
    return MakeScalarType<std::int32_t>("Int32");
}
TypeInfo& MakeInt64Type()
{
    return MakeScalarType<std::int64_t>("Int64");
}
TypeInfo& MakeDoubleType()
{
    return MakeScalarType<double>("Double");
}
} // namespace detail

const TypeInfo& ValueTraits<std::string>::Type()
{
    static TypeInfo& info = []() -> TypeInfo& {
        auto& type = detail::MakeValueType("String", StorageKind::Shared);
        // Text compares by content. SameObject, by contrast, compares the shared pointers.
        type.Equals = [](const Value& a, const Value& b) { return a.AsString() == b.AsString(); };
        type.ToText = [](const Value& value) { return value.AsString(); };
        type.FromText = [](std::string_view text) { return Value(std::string(text)); };
        return type;
    }();
    return info;
}

} // namespace tk
