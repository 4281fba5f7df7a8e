// Run-time type descriptors: what the toolkit knows of every type a Value can hold
// (equality, default ordering, text form, conversion from text, properties, indexer).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tk {

class Value;
class TypeInfo;

/// How a Value stores an instance: inline bytes (small, trivially copyable value types) or a
/// shared pointer (text, boxed value types, objects and records).
enum class StorageKind { Inline, Shared };

/// A public property of a type, found by exact name. `self` points at the instance: for
/// toolkit objects the `Object` base, for records the record itself.
struct PropertyInfo {
    std::string Name {};
    const TypeInfo* Type = nullptr;
    std::function<Value(const void* self)> Get {};
    /// Empty for read-only properties.
    std::function<void(void* self, const Value& value)> Set {};
    /// Set for bindable properties, so bindings can listen by handle.
    const void* BindableHandle = nullptr;
    /// The property's own converter from text (a font size that takes "Large" as well as
    /// numbers); when set, markup uses it in place of the type's converter. May be empty.
    std::function<Value(std::string_view)> FromText {};
    /// For a member of a described record: where the member lives in the record, so readers
    /// of many records (ordering rows) can read it in place instead of boxing it. Null for
    /// every other property.
    const void* (*Field)(const void* self) = nullptr;
    /// True when that member is a std::optional of Type (empty reads as nothing).
    bool FieldIsOptional = false;
};

/// The single-index indexer of a type (lists by integer, text-keyed maps by text).
struct IndexerInfo {
    const TypeInfo* IndexType = nullptr;
    std::function<Value(const void* self, const Value& index)> Get {};
};

/// What the toolkit knows of a type a Value can hold: equality, ordering, text form, properties by
/// name.
class TypeInfo {
public:
    using EqualsFn = bool (*)(const Value&, const Value&);
    using CompareFn = int (*)(const Value&, const Value&);
    using ToTextFn = std::function<std::string(const Value&)>;
    using FromTextFn = std::function<Value(std::string_view)>;

    TypeInfo(std::string name, StorageKind storage, const TypeInfo* base = nullptr);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& Name() const { return name_; }
    StorageKind Storage() const { return storage_; }
    const TypeInfo* Base() const { return base_; }
    /// True for types derived from tk::Object (held as shared_ptr<Object>, cast dynamically).
    bool IsObject() const { return isObject_; }
    bool IsEnum() const { return isEnum_; }
    bool IsNumeric() const { return isNumeric_; }
    /// True for inline types whose equal values have equal bytes (integers, booleans, enums).
    bool BitwiseEquality() const { return bitwiseEquality_; }

    /// True when a value of `other` may be stored where this type is expected.
    bool IsAssignableFrom(const TypeInfo& other) const;

    /// Value equality as the type defines it (objects: identity unless overridden).
    EqualsFn Equals = nullptr;
    /// Default ordering; null when the type has none.
    CompareFn Compare = nullptr;
    ToTextFn ToText;
    /// The type's converter from text (markup, bindings, indexer arguments); may be empty.
    FromTextFn FromText;

    /// Finds a public property by exact name on this type or its bases.
    const PropertyInfo* FindProperty(std::string_view name) const;
    void AddProperty(PropertyInfo property);
    const std::map<std::string, PropertyInfo, std::less<>>& Properties() const
    {
        return properties_;
    }

    const IndexerInfo* Indexer() const;
    void SetIndexer(IndexerInfo indexer);

    void MarkObject() { isObject_ = true; }
    void MarkEnum() { isEnum_ = true; }
    void MarkNumeric() { isNumeric_ = true; }
    void MarkBitwiseEquality() { bitwiseEquality_ = true; }

    /// The type that accepts every value ("any object").
    static const TypeInfo& Any();

private:
    std::string name_;
    StorageKind storage_;
    const TypeInfo* base_;
    bool isObject_ = false;
    bool isEnum_ = false;
    bool isNumeric_ = false;
    bool bitwiseEquality_ = false;
    std::map<std::string, PropertyInfo, std::less<>> properties_;
    std::unique_ptr<IndexerInfo> indexer_;
};

} // namespace tk
