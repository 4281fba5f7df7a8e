// Typed declaration of a bindable property: one line in the class body makes the handle, its
// registration and the accessor pair, with the callbacks given as members of the owner.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "toolkit/BindableObject.h"
#include "toolkit/BindableProperty.h"
#include "toolkit/BindingMode.h"
#include "toolkit/Value.h"

namespace tk {

namespace detail {
/// Base of the options a typed declaration takes beside its default value.
struct PropertyOption { };

/// A value of the property's type; a Value property hands its value over as it is, and a
/// text property reads an unset (empty) value as "".
template <class T> decltype(auto) Read(const Value& value)
{
    if constexpr (std::is_same_v<T, Value>) {
        return (value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.IsEmpty() ? std::string() : value.As<std::string>();
    } else {
        return value.As<T>();
    }
}
} // namespace detail

/// Runs after the property's effective value changed. `Callback` is a member of the owner
/// taking nothing, the new value, or the old and the new value (typed), or a plain
/// BindingPropertyChangedDelegate.
template <auto Callback> struct OnChangedOption : detail::PropertyOption {
    template <class Owner, class T> void Apply(BindableProperty::Options& options) const
    {
        options.PropertyChanged = &Run<Owner, T>;
    }

    /// True when the callback reads the old value; otherwise a typed setter need not keep it.
    template <class Owner, class T>
    static constexpr bool ReadsOldValue
        = std::is_invocable_v<decltype(Callback), BindableObject&, const Value&,
              const Value&> || std::is_invocable_v<decltype(Callback), Owner&, const T&, const T&>;

    /// The callback as the handle's delegate; a typed setter calls it directly.
    template <class Owner, class T>
    static void Run(BindableObject& bindable, const Value& oldValue, const Value& newValue)
    {
        using F = decltype(Callback);
        if constexpr (std::is_invocable_v<F, BindableObject&, const Value&, const Value&>) {
            Callback(bindable, oldValue, newValue);
        } else {
            auto& owner = static_cast<Owner&>(bindable);
            if constexpr (std::is_invocable_v<F, Owner&, const T&, const T&>) {
                std::invoke(Callback, owner, detail::Read<T>(oldValue), detail::Read<T>(newValue));
            } else if constexpr (std::is_invocable_v<F, Owner&, const T&>) {
                std::invoke(Callback, owner, detail::Read<T>(newValue));
            } else {
                static_assert(std::is_invocable_v<F, Owner&>,
                    "a changed callback takes nothing, the new value, or the old and new values");
                std::invoke(Callback, owner);
            }
        }
    }
};

/// Runs before storage; its result is stored. `Callback` is a member of the owner from the
/// property's type to it, or a plain CoerceValueDelegate.
template <auto Callback> struct CoerceOption : detail::PropertyOption {
    template <class Owner, class T> void Apply(BindableProperty::Options& options) const
    {
        options.CoerceValue = &Call<Owner, T>;
    }

private:
    template <class Owner, class T> static Value Call(BindableObject& bindable, const Value& value)
    {
        using F = decltype(Callback);
        if constexpr (std::is_invocable_r_v<Value, F, BindableObject&, const Value&>) {
            return Callback(bindable, value);
        } else {
            return Value(
                std::invoke(Callback, static_cast<Owner&>(bindable), detail::Read<T>(value)));
        }
    }
};

/// Refuses a value (the assignment throws ArgumentError, nothing is stored) when `Callback`
/// returns false: a member of the owner or a free function taking the property's type, or a
/// plain ValidateValueDelegate.
template <auto Callback> struct ValidateOption : detail::PropertyOption {
    template <class Owner, class T> void Apply(BindableProperty::Options& options) const
    {
        options.ValidateValue = &Call<Owner, T>;
    }

private:
    template <class Owner, class T> static bool Call(BindableObject& bindable, const Value& value)
    {
        using F = decltype(Callback);
        if constexpr (std::is_invocable_r_v<bool, F, BindableObject&, const Value&>) {
            return Callback(bindable, value);
        } else if constexpr (std::is_invocable_r_v<bool, F, Owner&, const T&>) {
            return std::invoke(Callback, static_cast<Owner&>(bindable), detail::Read<T>(value));
        } else {
            return Callback(detail::Read<T>(value));
        }
    }
};

/// Makes each instance's default on first read: a member of the owner returning the
/// property's type, or a plain CreateDefaultValueDelegate.
template <auto Callback> struct CreateDefaultOption : detail::PropertyOption {
    template <class Owner, class T> void Apply(BindableProperty::Options& options) const
    {
        options.DefaultValueCreator = &Call<Owner, T>;
    }

private:
    template <class Owner, class T> static Value Call(BindableObject& bindable)
    {
        using F = decltype(Callback);
        if constexpr (std::is_invocable_r_v<Value, F, BindableObject&>) {
            return Callback(bindable);
        } else {
            return Value(std::invoke(Callback, static_cast<Owner&>(bindable)));
        }
    }
};

/// The binding mode a binding of the property takes when it names none.
struct DefaultModeOption : detail::PropertyOption {
    BindingMode Mode;
    template <class, class> void Apply(BindableProperty::Options& options) const
    {
        options.DefaultBindingMode = Mode;
    }
};

/// No default value: the property reads as unset (an empty Value) until it is given one,
/// whatever its type.
struct NoDefaultOption : detail::PropertyOption {
    template <class, class> void Apply(BindableProperty::Options& options) const
    {
        options.DefaultValue = Value();
    }
};

/// The property's own converter from text, used by markup in place of its type's.
struct FromTextOption : detail::PropertyOption {
    Value (*Convert)(std::string_view text);
    template <class, class> void Apply(BindableProperty::Options& options) const
    {
        options.FromText = Convert;
    }
};

template <auto Callback> inline constexpr OnChangedOption<Callback> OnChanged {};
template <auto Callback> inline constexpr CoerceOption<Callback> Coerce {};
template <auto Callback> inline constexpr ValidateOption<Callback> Validate {};
template <auto Callback> inline constexpr CreateDefaultOption<Callback> CreateDefault {};
inline constexpr NoDefaultOption NoDefault {};
inline constexpr DefaultModeOption TwoWay { {}, BindingMode::TwoWay };
inline constexpr DefaultModeOption OneWayToSource { {}, BindingMode::OneWayToSource };
inline constexpr FromTextOption FromText(Value (*convert)(std::string_view))
{
    return { {}, convert };
}

namespace detail {
template <class Option> struct IsChangedOption : std::false_type {
};
template <auto Callback> struct IsChangedOption<OnChangedOption<Callback>> : std::true_type {
};
template <class Option> struct IsCheckOption : std::false_type {
};
template <auto Callback> struct IsCheckOption<CoerceOption<Callback>> : std::true_type {
};
template <auto Callback> struct IsCheckOption<ValidateOption<Callback>> : std::true_type {
};

template <class Owner, class T, class Option> constexpr bool ReadsOldValue()
{
    if constexpr (IsChangedOption<Option>::value) {
        return Option::template ReadsOldValue<Owner, T>;
    } else {
        return false;
    }
}

/// What a declaration's options mean to its setter, known at compile time (see
/// BindableObject::SetDeclaredValue).
template <class... Options> struct DeclaredOptions {
    static_assert((IsChangedOption<Options>::value + ... + 0) <= 1,
        "a property has at most one changed callback");
    /// No validation and no coercion: a value of the property's type is stored as it is.
    static constexpr bool StoresAsIs = !(IsCheckOption<Options>::value || ...);

    /// True when the changed callback reads the old value.
    template <class Owner, class T>
    static constexpr bool ReadsOldValue = (detail::ReadsOldValue<Owner, T, Options>() || ...);

    /// Runs the changed callback, if there is one; `oldValue` is read only when ReadsOldValue.
    template <class Owner, class T>
    static void Changed(BindableObject& bindable, const Value& oldValue, const Value& newValue)
    {
        (RunIfChanged<Owner, T, Options>(bindable, oldValue, newValue), ...);
    }

private:
    template <class Owner, class T, class Option>
    static void RunIfChanged(BindableObject& bindable, const Value& oldValue, const Value& newValue)
    {
        if constexpr (IsChangedOption<Option>::value) {
            Option::template Run<Owner, T>(bindable, oldValue, newValue);
        }
    }
};

/// Names the options of a declaration by their types; only ever used unevaluated.
template <class... Args> DeclaredOptions<Args...> Declared(const Args&...);
} // namespace detail

/// Registers property `name` of `Owner` with values of type T. Each argument is an option
/// above or, at most once, the default value (T's own default when none is given; for
/// object pointers, optionals and Value that is nothing).
template <class Owner, class T, class... Args>
const BindableProperty& DeclareProperty(const char* name, const Args&... args)
{
    BindableProperty::Options options {
        .Name = name, .ReturnType = &TypeOf<T>(), .DeclaringType = &Owner::StaticType()
    };
    if constexpr (!std::is_same_v<T, Value>) {
        options.DefaultValue = Value(T {});
    }
    [[maybe_unused]] auto apply = [&options]<class Arg>(const Arg& arg) {
        if constexpr (std::is_base_of_v<detail::PropertyOption, Arg>) {
            arg.template Apply<Owner, T>(options);
        } else {
            options.DefaultValue = Value(static_cast<T>(arg));
        }
    };
    (apply(args), ...);
    return BindableProperty::Create(std::move(options));
}

} // namespace tk

/// Declares bindable property `Name` of type `Type` in the class body of a TK_OBJECT class:
/// the handle `NameProperty`, the getter `Name()` and the setter `SetName(value)`. The rest
/// are options (tk::OnChanged<&Owner::Member>, tk::Coerce<…>, tk::Validate<…>,
/// tk::CreateDefault<…>, tk::TwoWay, tk::NoDefault, tk::FromText(…)) and the default value; a
/// callback must be declared above the property.
#define TK_PROPERTY(Type, Name, ...)                                                               \
    static inline const ::tk::BindableProperty& Name##Property                                     \
        = ::tk::DeclareProperty<ThisType, Type>(#Name __VA_OPT__(, ) __VA_ARGS__);                 \
    Type Name() const                                                                              \
    {                                                                                              \
        if (const ::tk::Value* local = LocalValue(Name##Property, Name##Link_)) {                  \
            return ::tk::detail::Read<Type>(*local);                                               \
        }                                                                                          \
        return ::tk::detail::Read<Type>(GetValue(Name##Property));                                 \
    }                                                                                              \
    void Set##Name(const Type& value)                                                              \
    {                                                                                              \
        SetDeclaredValue<ThisType, Type, decltype(::tk::detail::Declared(__VA_ARGS__))>(           \
            Name##Property, Name##Link_, value);                                                   \
    }                                                                                              \
    mutable ::tk::BindableObject::EntryLink Name##Link_

/// As TK_PROPERTY, the handle alone: for a property whose accessors do more than read and
/// write it.
#define TK_PROPERTY_HANDLE(Type, Name, ...)                                                        \
    static inline const ::tk::BindableProperty& Name##Property                                     \
        = ::tk::DeclareProperty<ThisType, Type>(#Name __VA_OPT__(, ) __VA_ARGS__)
