/*
 * Carries values along a binding path between a source and one target property. Apply finds the
 * root (explicit source, else binding context), walks the parsed steps with ReadStep while
 * subscribing to each notifying object it passes, and stores the result through ToTarget, which
 * applies the converter, StringFormat and a conversion to the property type. UpdateSource walks to
 * the object holding the last step and writes the target's value through its setter. Subscriptions
 * are rebuilt on every Apply.
 */
#include "toolkit/BindingExpression.h"

#include <fmt/format.h>

#include "toolkit/BindableObject.h"
#include "toolkit/Binding.h"
#include "toolkit/DateTime.h"

namespace tk {

namespace {

// Every step that cannot be read gives an empty Value, not an error: no indexer, bracket text that
// does not convert to the IndexType (such as "2" to an integer), an indexer throwing Error, an
// unknown name or a property without getter.
Value ReadStep(const void* instance, const TypeInfo& type, const PathStep& step)
{
    if (step.IsIndex) {
        const IndexerInfo* indexer = type.Indexer();
        if (indexer == nullptr) {
            return {};
        }
        auto index = Value(step.Text).ConvertTo(*indexer->IndexType);
        if (!index) {
            return {};
        }
        try {
            return indexer->Get(instance, *index);
        } catch (const Error&) {
            // A binding shows nothing for an index the list does not have.
            return {};
        }
    }
    const PropertyInfo* property = type.FindProperty(step.Text);
    if (property == nullptr || !property->Get) {
        return {};
    }
    return property->Get(instance);
}

} // namespace

// Numbers are passed as their own type so numeric specs apply: double 3.14159 with "{:.2f}" gives
// "3.14"; other values are formatted as text, so that spec on a string throws format_error and
// falls back to the plain text.
std::string FormatValue(const std::string& format, const Value& value)
{
    try {
        const TypeInfo* type = value.Type();
        if (type == &TypeOf<std::int32_t>()) {
            return fmt::format(fmt::runtime(format), value.As<std::int32_t>());
        }
        if (type == &TypeOf<std::int64_t>()) {
            return fmt::format(fmt::runtime(format), value.As<std::int64_t>());
        }
        if (type == &TypeOf<double>()) {
            return fmt::format(fmt::runtime(format), value.As<double>());
        }
        if (type == &TypeOf<DateTime>()) {
            return value.As<DateTime>().Format(format);
        }
        return fmt::format(fmt::runtime(format), value.ToString());
    } catch (const fmt::format_error&) {
        // A format that does not fit the value shows the value's plain text.
        return value.ToString();
    }
}

// Default is resolved once here; a later change to the binding's Mode does not reach this
// expression.
BindingExpression::BindingExpression(std::shared_ptr<const tk::Binding> binding,
    BindableObject& target, const BindableProperty& property, ValueLayer layer)
    : binding_(std::move(binding))
    , target_(target)
    , property_(property)
    , layer_(layer)
    , mode_(binding_->Mode == BindingMode::Default ? property.DefaultBindingMode() : binding_->Mode)
{
}

BindingExpression::~BindingExpression()
{
    // The change handlers capture this, so they are removed before the expression is gone.
    Unsubscribe();
}

bool BindingExpression::HasExplicitSource() const
{
    return binding_->HasSource();
}

std::shared_ptr<const BindingBase> BindingExpression::GetBinding() const
{
    return binding_;
}

BindingExpression::Root BindingExpression::ResolveRoot() const
{
    Root root;
    Value start;
    // Order: a living explicit source object, then a non-empty explicit value, then the context.
    // Found stays false when an explicit source object was destroyed or the explicit value is
    // empty.
    if (binding_->HasSource()) {
        if (Object* object = binding_->SourceObject()) {
            root.Instance = object;
            root.Type = &object->GetType();
            root.AsObject = object;
            root.Found = true;
            return root;
        }
        if (binding_->SourceValue().IsEmpty()) {
            return root; // the source object is gone
        }
        start = binding_->SourceValue();
    } else {
        // A binding on BindingContext itself reads the inherited context, not the property it is
        // setting.
        start = &property_ == &BindableObject::BindingContextProperty
            ? target_.InheritedBindingContext()
            : target_.BindingContext();
    }
    root.Holder = std::move(start);
    root.Instance = root.Holder.Instance();
    root.Type = root.Holder.Type();
    root.AsObject = root.Holder.AsObject().get();
    root.Found = true;
    return root;
}

std::optional<Value> BindingExpression::Walk(bool subscribe, bool stopBeforeLast, Root& holder)
{
    const auto& steps = binding_->Steps();
    std::size_t count = steps.size();
    if (stopBeforeLast) {
        if (count == 0) {
            return std::nullopt;
        }
        --count;
    }
    // An empty path yields the root itself; an object root becomes an owning Value only if a
    // shared_ptr owns it, otherwise nothing.
    if (steps.empty()) {
        if (holder.Holder.HasValue()) {
            return holder.Holder;
        }
        if (holder.AsObject != nullptr) {
            if (auto owned = holder.AsObject->weak_from_this().lock()) {
                return Value(owned);
            }
        }
        return Value();
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (holder.Instance == nullptr) {
            return Value();
        }
        // Subscribing before reading makes a change of this member re-run Apply; index steps
        // subscribe with an empty name, meaning any change. "Owner.Address.City" subscribes to the
        // root, the owner and the address.
        if (subscribe && holder.AsObject != nullptr) {
            Subscribe(holder.AsObject, steps[i].IsIndex ? std::string() : steps[i].Text);
        }
        Value next = ReadStep(holder.Instance, *holder.Type, steps[i]);
        holder.Holder = std::move(next);
        holder.Instance = holder.Holder.Instance();
        holder.Type = holder.Holder.Type();
        holder.AsObject = holder.Holder.AsObject().get();
    }
    if (stopBeforeLast && subscribe && holder.AsObject != nullptr) {
        Subscribe(holder.AsObject, steps.back().Text);
    }
    return holder.Holder;
}

void BindingExpression::Subscribe(Object* object, const std::string& name)
{
    auto* notifier = dynamic_cast<INotifyPropertyChanged*>(object);
    if (notifier == nullptr) {
        return;
    }
    EventToken token
        = notifier->AddPropertyChanged([this, name](Object&, const PropertyChangedEventArgs& args) {
              // Reapplies when the notification names this member or nothing, or the subscription
              // is for an index; skipped during UpdateSource's own write.
              if (!updatingSource_
                  && (args.PropertyName.empty() || name.empty() || args.PropertyName == name)) {
                  Apply();
              }
          });
    subscriptions_.push_back({ ObjectRef(*object), token });
}

void BindingExpression::Unsubscribe()
{
    for (const auto& subscription : subscriptions_) {
        if (Object* source = subscription.Source.Get()) {
            if (auto* notifier = dynamic_cast<INotifyPropertyChanged*>(source)) {
                notifier->RemovePropertyChanged(subscription.Token);
            }
        }
    }
    subscriptions_.clear();
}

Value BindingExpression::ToTarget(const Value& value) const
{
    Value converted = value;
    if (binding_->Converter) {
        converted = binding_->Converter->Convert(
            converted, property_.ReturnType(), binding_->ConverterParameter, {});
    }
    const TypeInfo& targetType = property_.ReturnType();
    // StringFormat applies only to non-empty values bound to string or untyped targets, and
    // replaces the conversion below.
    if (!binding_->StringFormat.empty() && converted.HasValue()
        && (&targetType == &TypeOf<std::string>() || &targetType == &TypeInfo::Any())) {
        return Value(FormatValue(binding_->StringFormat, converted));
    }
    if (auto fitted = converted.ConvertTo(targetType)) {
        // Nothing (no context yet, a missing member) does not fit a value type such as a
        // size or a colour, whose getters expect a value: the default stands in.
        if (fitted->IsEmpty() && targetType.Storage() == StorageKind::Inline) {
            return property_.DefaultValue();
        }
        return *fitted;
    }
    return property_.DefaultValue();
}

void BindingExpression::Apply()
{
    if (mode_ == BindingMode::OneWayToSource) {
        UpdateSource();
        return;
    }
    // OneTime with an explicit source runs once; with the context it re-reads on each Apply but
    // never subscribes.
    if (mode_ == BindingMode::OneTime && applied_ && binding_->HasSource()) {
        return;
    }
    // Old subscriptions go first because the objects along the path may have changed.
    Unsubscribe();
    Root root = ResolveRoot();
    if (!root.Found) {
        return;
    }
    auto result = Walk(mode_ != BindingMode::OneTime, false, root);
    applied_ = true;
    target_.SetValueFromBinding(property_, ToTarget(result.value_or(Value())), layer_);
}

void BindingExpression::UpdateSource()
{
    if (mode_ != BindingMode::TwoWay && mode_ != BindingMode::OneWayToSource) {
        return;
    }
    const auto& steps = binding_->Steps();
    // Only a named last member can be written; an empty path or a trailing index is left alone.
    if (steps.empty() || steps.back().IsIndex) {
        return;
    }
    Root holder = ResolveRoot();
    if (!holder.Found) {
        return;
    }
    Walk(false, true, holder);
    if (holder.Instance == nullptr) {
        return;
    }
    const PropertyInfo* property = holder.Type->FindProperty(steps.back().Text);
    if (property == nullptr || !property->Set) {
        return;
    }
    Value value = target_.GetValue(property_);
    if (binding_->Converter) {
        value = binding_->Converter->ConvertBack(
            value, *property->Type, binding_->ConverterParameter, {});
    }
    auto fitted = value.ConvertTo(*property->Type);
    // A value that does not convert to the source member's type is dropped without error.
    if (!fitted) {
        return;
    }
    // Set while the setter runs so its own notification does not re-read the source; reset on
    // throw too, or notifications would be ignored from then on.
    updatingSource_ = true;
    try {
        property->Set(const_cast<void*>(holder.Instance), *fitted);
    } catch (...) {
        updatingSource_ = false;
        throw;
    }
    updatingSource_ = false;
}

} // namespace tk
