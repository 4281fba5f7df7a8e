/*
 * Builds content either from a factory function or from a registered type, then applies an ordered
 * list of per-property presets to it. Each preset is either a fixed value or a binding. Presetting
 * a property again reuses its slot, so a value and a binding replace each other without changing
 * the order. ApplyPresets is also called on its own for reused cells.
 */
#include "toolkit/lists/DataTemplate.h"

#include "toolkit/TypeRegistry.h"

namespace tk {

DataTemplate::DataTemplate(Factory factory)
    : factory_(std::move(factory))
{
    // Rejected here so an empty factory fails when the template is built, not later in
    // CreateContent when no source of content is found.
    if (!factory_) {
        throw ArgumentError("A data template needs a factory.");
    }
}

DataTemplate::DataTemplate(const TypeInfo& type)
    : type_(&type)
{
}

DataTemplate::Preset& DataTemplate::FindOrAddPreset(const BindableProperty& property)
{
    for (auto& preset : presets_) {
        if (preset.Property == &property) {
            return preset;
        }
    }
    presets_.push_back({ &property, {}, nullptr });
    return presets_.back();
}

void DataTemplate::SetValue(const BindableProperty& property, const Value& value)
{
    Value accepted = property.Accept(value);
    Preset& preset = FindOrAddPreset(property);
    preset.Value = std::move(accepted);
    preset.Binding.reset();
}

void DataTemplate::SetBinding(
    const BindableProperty& property, std::shared_ptr<const BindingBase> binding)
{
    if (!binding) {
        throw ArgumentError("SetBinding needs a binding.");
    }
    Preset& preset = FindOrAddPreset(property);
    preset.Value = Value();
    preset.Binding = std::move(binding);
}

std::shared_ptr<Object> DataTemplate::CreateContent()
{
    std::shared_ptr<Object> content;
    if (factory_) {
        content = factory_();
    } else if (type_ != nullptr) {
        const auto* entry = TypeRegistry::FindByType(*type_);
        // The registry entry must be for exactly this type; an entry whose Type differs counts as
        // unregistered.
        if (entry == nullptr || entry->Type != type_) {
            throw InvalidOperationError("A data template cannot create '" + type_->Name()
                + "': the type is not registered.");
        }
        content = entry->Create();
    } else {
        throw InvalidOperationError("This data template has nothing to create content from.");
    }
    // Content that is not a BindableObject is returned without presets.
    if (auto* bindable = dynamic_cast<BindableObject*>(content.get())) {
        ApplyPresets(*bindable);
    }
    return content;
}

void DataTemplate::ApplyPresets(BindableObject& target) const
{
    // A preset's callbacks may preset the template again (a selector shared by many rows);
    // walk by index over the presets there are now.
    for (std::size_t i = 0, count = presets_.size(); i < count && i < presets_.size(); ++i) {
        // Copied rather than referenced, because SetBinding or SetValue on the target may run
        // callbacks that preset this template again and grow presets_. If presets_ held 3 entries
        // and a callback adds a fourth, the loop still stops after 3.
        const Preset preset = presets_[i];
        if (preset.Binding) {
            target.SetBinding(*preset.Property, preset.Binding);
        } else {
            target.SetValue(*preset.Property, preset.Value);
        }
    }
}

} // namespace tk
