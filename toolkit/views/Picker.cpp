/*
 * Keeps a picker's selected index and selected item in step with each other and with the items
 * list. It measures the chosen text, or the title, as one line.
 */
#include "toolkit/views/Picker.h"

#include <algorithm>

#include "toolkit/views/TextMetrics.h"

namespace tk {

namespace {
// Space between the box's edge and the shown text, as an entry has.
constexpr Thickness textInsets { 8, 6 };
} // namespace

std::int32_t Picker::CoerceSelectedIndex(const std::int32_t& index)
{
    auto count = static_cast<std::int32_t>(Items().size());
    // With 3 items, 7 becomes 2 and -5 becomes -1. With no items, both bounds are -1.
    return std::clamp(index, std::int32_t { -1 }, count - 1);
}

void Picker::OnItemsChanged()
{
    auto count = static_cast<std::int32_t>(Items().size());
    // An index still below the new count is kept, even if it now points at different text.
    if (SelectedIndex() >= count) {
        SetSelectedIndex(count - 1);
    }
    // The index may be unchanged while the text at it is not.
    UpdateSelectedItem();
}

void Picker::OnSelectedIndexChanged()
{
    UpdateSelectedItem();
    SelectedIndexChanged.Raise(*this, EventArgs::Empty);
}

void Picker::OnSelectedItemChanged(const Value& item)
{
    auto items = Items();
    std::int32_t index = -1;
    // A non-string item, or a text not in the list, selects -1. Duplicates select their first
    // occurrence.
    if (item.Is<std::string>()) {
        auto it = std::find(items.begin(), items.end(), item.AsString());
        index = it == items.end() ? -1 : static_cast<std::int32_t>(it - items.begin());
    }
    SetSelectedIndex(index);
}

void Picker::UpdateSelectedItem()
{
    auto items = Items();
    auto index = SelectedIndex();
    // An index outside the list, including -1, sets an empty Value.
    SetSelectedItem(index >= 0 && index < static_cast<std::int32_t>(items.size())
            ? Value(items[static_cast<std::size_t>(index)])
            : Value());
}

Size Picker::OnMeasure(double widthConstraint, double)
{
    Value selected = SelectedItem();
    Font font;
    font.Size = FontSize();
    // When nothing is selected, the title is measured instead.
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
