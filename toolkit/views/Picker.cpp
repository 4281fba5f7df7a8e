#include "toolkit/views/Picker.h"

#include <algorithm>

#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/TextMetrics.h"

namespace tk {

const BindableProperty& Picker::ItemsProperty = BindableProperty::Create({ .Name = "Items",
    .ReturnType = &TypeOf<std::vector<std::string>>(),
    .DeclaringType = &Picker::StaticType(),
    .DefaultValue = Value(std::vector<std::string> {}),
    .PropertyChanged = &Picker::OnItemsChanged });
const BindableProperty& Picker::SelectedIndexProperty
    = BindableProperty::Create({ .Name = "SelectedIndex",
        .ReturnType = &TypeOf<std::int32_t>(),
        .DeclaringType = &Picker::StaticType(),
        .DefaultValue = Value(std::int32_t { -1 }),
        .DefaultBindingMode = BindingMode::TwoWay,
        .PropertyChanged = &Picker::OnSelectedIndexChanged,
        .CoerceValue = &Picker::CoerceSelectedIndex });
const BindableProperty& Picker::SelectedItemProperty
    = BindableProperty::Create({ .Name = "SelectedItem",
        .ReturnType = &TypeInfo::Any(),
        .DeclaringType = &Picker::StaticType(),
        .DefaultBindingMode = BindingMode::TwoWay,
        .PropertyChanged = &Picker::OnSelectedItemChanged });
const BindableProperty& Picker::TitleProperty = BindableProperty::Create({ .Name = "Title",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Picker::StaticType() });
const BindableProperty& Picker::TextColorProperty = BindableProperty::Create({ .Name = "TextColor",
    .ReturnType = &TypeOf<Color>(),
    .DeclaringType = &Picker::StaticType(),
    .DefaultValue = Value(Color::Default()) });
const BindableProperty& Picker::FontSizeProperty = BindableProperty::Create({ .Name = "FontSize",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Picker::StaticType(),
    .DefaultValue = Value(NamedSizes::GetNamedSize(NamedSize::Default)),
    .FromText = &NamedSizes::FontSizeFromText });

namespace {
// Space between the box's edge and the shown text, as an entry has.
constexpr Thickness textInsets { 8, 6 };
} // namespace

Value Picker::CoerceSelectedIndex(BindableObject& bindable, const Value& value)
{
    auto count = static_cast<std::int32_t>(static_cast<Picker&>(bindable).Items().size());
    return Value(std::clamp(value.As<std::int32_t>(), std::int32_t { -1 }, count - 1));
}

void Picker::OnItemsChanged(BindableObject& bindable, const Value&, const Value&)
{
    auto& picker = static_cast<Picker&>(bindable);
    auto count = static_cast<std::int32_t>(picker.Items().size());
    if (picker.SelectedIndex() >= count) {
        picker.SetSelectedIndex(count - 1);
    }
    // The index may be unchanged while the text at it is not.
    picker.UpdateSelectedItem();
}

void Picker::OnSelectedIndexChanged(BindableObject& bindable, const Value&, const Value&)
{
    auto& picker = static_cast<Picker&>(bindable);
    picker.UpdateSelectedItem();
    picker.SelectedIndexChanged.Raise(picker, EventArgs::Empty);
}

void Picker::OnSelectedItemChanged(BindableObject& bindable, const Value&, const Value& newValue)
{
    auto& picker = static_cast<Picker&>(bindable);
    auto items = picker.Items();
    std::int32_t index = -1;
    if (newValue.Is<std::string>()) {
        auto it = std::find(items.begin(), items.end(), newValue.AsString());
        index = it == items.end() ? -1 : static_cast<std::int32_t>(it - items.begin());
    }
    picker.SetSelectedIndex(index);
}

void Picker::UpdateSelectedItem()
{
    auto items = Items();
    auto index = SelectedIndex();
    SetSelectedItem(index >= 0 && index < static_cast<std::int32_t>(items.size())
            ? Value(items[static_cast<std::size_t>(index)])
            : Value());
}

Size Picker::OnMeasure(double widthConstraint, double)
{
    Value selected = SelectedItem();
    Font font;
    font.Size = FontSize();
    return TextMetrics::MeasureLine(selected.Is<std::string>() ? selected.AsString() : Title(),
        font, textInsets, widthConstraint);
}

void Picker::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &SelectedItemProperty || &property == &TitleProperty
        || &property == &FontSizeProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
