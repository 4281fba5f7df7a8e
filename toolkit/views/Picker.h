// Picker: chooses one text out of a fixed list; shows the chosen text, or its title while
// nothing is chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/Event.h"
#include "toolkit/View.h"

namespace tk {

/// Chooses one text out of a fixed list; shows the chosen text, or its title while nothing is
/// chosen.
class Picker : public View {
    TK_OBJECT(Picker, View)
public:
    static const BindableProperty& ItemsProperty;
    static const BindableProperty& SelectedIndexProperty;
    static const BindableProperty& SelectedItemProperty;
    static const BindableProperty& TitleProperty;
    static const BindableProperty& TextColorProperty;
    static const BindableProperty& FontSizeProperty;

    std::vector<std::string> Items() const
    {
        return GetValue(ItemsProperty).As<std::vector<std::string>>();
    }
    /// Replaces the list; a selection beyond the new end moves to the last item (or to none).
    void SetItems(std::vector<std::string> items)
    {
        SetValue(ItemsProperty, Value(std::move(items)));
    }
    /// -1 when nothing is chosen; assignments are brought into [-1, item count - 1]. Binds
    /// two-way by default.
    std::int32_t SelectedIndex() const
    {
        return GetValue(SelectedIndexProperty).As<std::int32_t>();
    }
    void SetSelectedIndex(std::int32_t index) { SetValue(SelectedIndexProperty, Value(index)); }
    /// The text at SelectedIndex, or nothing. Assigning a text selects its first occurrence
    /// (or nothing when it is not an item). Binds two-way by default.
    Value SelectedItem() const { return GetValue(SelectedItemProperty); }
    void SetSelectedItem(const Value& item) { SetValue(SelectedItemProperty, item); }
    std::string Title() const
    {
        return GetValue(TitleProperty).As<std::optional<std::string>>().value_or("");
    }
    void SetTitle(std::string title) { SetValue(TitleProperty, Value(std::move(title))); }
    /// Color::Default() means the platform's.
    Color TextColor() const { return GetValue(TextColorProperty).As<Color>(); }
    void SetTextColor(Color color) { SetValue(TextColorProperty, Value(color)); }
    /// Markup also takes a named size ("Medium").
    double FontSize() const { return GetValue(FontSizeProperty).As<double>(); }
    void SetFontSize(double size) { SetValue(FontSizeProperty, Value(size)); }

    /// Raised after SelectedIndex changed.
    Event<EventArgs> SelectedIndexChanged;

protected:
    /// Like an entry: the chosen text (or the title) on one line inside the box's insets.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    static Value CoerceSelectedIndex(BindableObject& bindable, const Value& value);
    static void OnItemsChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
    static void OnSelectedIndexChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
    static void OnSelectedItemChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
    void UpdateSelectedItem();
};

} // namespace tk
