// BindingExpression: the live link of one Binding to one target property. It reads the path
// from the source, listens to change notifications along it, and writes back for two-way modes.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/BindingMode.h"
#include "toolkit/Event.h"
#include "toolkit/Object.h"
#include "toolkit/Value.h"

namespace tk {

class Binding;
class BindingBase;
class BindableObject;
class BindableProperty;
enum class ValueLayer;

class BindingExpression {
public:
    BindingExpression(std::shared_ptr<const Binding> binding, BindableObject& target,
        const BindableProperty& property, ValueLayer layer);
    ~BindingExpression();
    BindingExpression(const BindingExpression&) = delete;
    BindingExpression& operator=(const BindingExpression&) = delete;

    /// The binding's mode with Default resolved to the property's default mode.
    BindingMode Mode() const { return mode_; }
    bool HasExplicitSource() const;
    std::shared_ptr<const BindingBase> GetBinding() const;

    /// Reads the source and updates the target (or, one-way-to-source, the reverse).
    void Apply();
    /// Writes the target's current value to the source (two-way and one-way-to-source).
    void UpdateSource();

private:
    struct Subscription {
        ObjectRef Source;
        EventToken Token;
    };
    /// The object (or value) the path starts from.
    struct Root {
        const void* Instance = nullptr;
        const TypeInfo* Type = nullptr;
        Object* AsObject = nullptr;
        Value Holder;
        bool Found = false;
    };

    Root ResolveRoot() const;
    /// Walks the path; with `stopBeforeLast` it returns the object holding the last step.
    std::optional<Value> Walk(bool subscribe, bool stopBeforeLast, Root& holder);
    void Subscribe(Object* object, const std::string& name);
    void Unsubscribe();
    Value ToTarget(const Value& value) const;

    std::shared_ptr<const tk::Binding> binding_;
    BindableObject& target_;
    const BindableProperty& property_;
    ValueLayer layer_;
    BindingMode mode_;
    std::vector<Subscription> subscriptions_;
    bool updatingSource_ = false;
    bool applied_ = false;
};

} // namespace tk
