// BindableProperty: a property handle registered once per process with its name, value type,
// owner, default, default binding mode and validate / coerce / changed callbacks.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/BindingMode.h"
#include "toolkit/INotifyPropertyChanged.h"
#include "toolkit/Value.h"

namespace tk {

class BindableObject;

/// A property handle registered once per process with its name, value type, owner, default, default
/// binding mode and validate / coerce / changed callbacks.
class BindableProperty {
public:
    /// Returns false to refuse a value; the assignment then fails and nothing is stored.
    using ValidateValueDelegate = bool (*)(BindableObject& bindable, const Value& value);
    /// Runs before storage; its result is what gets stored.
    using CoerceValueDelegate = Value (*)(BindableObject& bindable, const Value& value);
    /// Runs after storage, when the effective value changed.
    using BindingPropertyChangedDelegate
        = void (*)(BindableObject& bindable, const Value& oldValue, const Value& newValue);
    /// Makes a per-instance default (called once per instance, on first read).
    using CreateDefaultValueDelegate = Value (*)(BindableObject& bindable);

    struct Options {
        std::string Name {};
        const TypeInfo* ReturnType = nullptr;
        const TypeInfo* DeclaringType = nullptr;
        Value DefaultValue {};
        BindingMode DefaultBindingMode = BindingMode::OneWay;
        ValidateValueDelegate ValidateValue = nullptr;
        BindingPropertyChangedDelegate PropertyChanged = nullptr;
        CoerceValueDelegate CoerceValue = nullptr;
        CreateDefaultValueDelegate DefaultValueCreator = nullptr;
        /// A converter from text for this property alone (see PropertyInfo::FromText).
        TypeInfo::FromTextFn FromText {};
    };

    /// Registers a property of DeclaringType, findable by name on that type.
    static const BindableProperty& Create(Options options);
    /// Registers an attached property: declared by one type (a layout), set on any object.
    static const BindableProperty& CreateAttached(Options options);

    BindableProperty(const BindableProperty&) = delete;
    BindableProperty& operator=(const BindableProperty&) = delete;

    const std::string& PropertyName() const { return options_.Name; }
    /// The arguments of this property's change notifications, made once.
    const PropertyChangedEventArgs& ChangedArgs() const { return changedArgs_; }
    const TypeInfo& ReturnType() const { return *options_.ReturnType; }
    const TypeInfo& DeclaringType() const { return *options_.DeclaringType; }
    const Value& DefaultValue() const { return options_.DefaultValue; }
    BindingMode DefaultBindingMode() const { return options_.DefaultBindingMode; }
    bool IsAttached() const { return attached_; }
    bool HasDefaultValueCreator() const { return options_.DefaultValueCreator != nullptr; }
    /// Process-wide sequence number of the registration.
    std::uint32_t Id() const { return id_; }

    ValidateValueDelegate ValidateValue() const { return options_.ValidateValue; }
    CoerceValueDelegate CoerceValue() const { return options_.CoerceValue; }
    BindingPropertyChangedDelegate PropertyChanged() const { return options_.PropertyChanged; }
    CreateDefaultValueDelegate DefaultValueCreator() const { return options_.DefaultValueCreator; }
    /// The property's own converter from text, or empty when its type's converter applies.
    const TypeInfo::FromTextFn& FromText() const { return options_.FromText; }

    /// Checks and converts a value for storage: empty values pass, values of the return type
    /// (or a derived type) pass, numbers convert between numeric types; anything else throws
    /// ArgumentError.
    Value Accept(const Value& value) const;
    /// True when Accept would return the value unchanged (the common, fast case).
    bool AcceptsAsIs(const Value& value) const
    {
        return value.Type() == options_.ReturnType || value.IsEmpty() || acceptsAny_;
    }
    /// The type whose values can be stored exactly as given (the fast path of an assignment):
    /// the return type when the property neither validates nor coerces, else the "any" type,
    /// which no value has (so that no value, not even an empty one, takes the fast path).
    const TypeInfo& StoredAsIsType() const { return *plainType_; }

private:
    BindableProperty(Options options, bool attached);

    Options options_;
    bool attached_;
    bool acceptsAny_;
    const TypeInfo* plainType_;
    PropertyChangedEventArgs changedArgs_;
    std::uint32_t id_;
};

} // namespace tk
