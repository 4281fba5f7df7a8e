// Picker: chooses one text out of a fixed list; shows the chosen text, or its title while
// nothing is chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/Event.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/views/NamedSizes.h"

namespace tk {

/// Chooses one text out of a fixed list; shows the chosen text, or its title while nothing is
/// chosen.
class Picker : public View {
    TK_OBJECT(Picker, View)

    std::int32_t CoerceSelectedIndex(const std::int32_t& index);
    void OnItemsChanged();
    void OnSelectedIndexChanged();
    void OnSelectedItemChanged(const Value& item);

public:
    /// Replaces the list; a selection beyond the new end moves to the last item (or to none).
    TK_PROPERTY(std::vector<std::string>, Items, tk::OnChanged<&Picker::OnItemsChanged>);
    /// -1 when nothing is chosen; assignments are brought into [-1, item count - 1]. Binds
    /// two-way by default.
    TK_PROPERTY(std::int32_t, SelectedIndex, -1, tk::TwoWay,
        tk::OnChanged<&Picker::OnSelectedIndexChanged>, tk::Coerce<&Picker::CoerceSelectedIndex>);
    /// The text at SelectedIndex, or nothing. Assigning a text selects its first occurrence
    /// (or nothing when it is not an item). Binds two-way by default.
    TK_PROPERTY(Value, SelectedItem, tk::TwoWay, tk::OnChanged<&Picker::OnSelectedItemChanged>);
    TK_PROPERTY(std::string, Title, tk::NoDefault);
    /// Color::Default() means the platform's.
    TK_PROPERTY(Color, TextColor, Color::Default());
    /// Markup also takes a named size ("Medium").
    TK_PROPERTY(double, FontSize, NamedSizes::GetNamedSize(NamedSize::Default),
        tk::FromText(&NamedSizes::FontSizeFromText));

    /// Raised after SelectedIndex changed.
    Event<EventArgs> SelectedIndexChanged;

protected:
    /// Like an entry: the chosen text (or the title) on one line inside the box's insets.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void OnPropertyChanged(const BindableProperty& property) override;

private:
    void UpdateSelectedItem();
};

} // namespace tk
