// Entry: a one-line text input, optionally masked as a password, with a placeholder shown
// while it is empty.
#pragma once

#include <optional>
#include <string>

#include "toolkit/Color.h"
#include "toolkit/Event.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/views/Keyboard.h"
#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/TextChangedEventArgs.h"

namespace tk {

/// A one-line text input, optionally masked as a password, with a placeholder shown while it is
/// empty.
class Entry : public View {
    TK_OBJECT(Entry, View)

    void OnTextChanged(
        const std::optional<std::string>& oldText, const std::optional<std::string>& newText)
    {
        TextChanged.Raise(*this, { oldText, newText });
    }

public:
    /// Nothing until text is set (by code or by typing); an entry emptied again holds "".
    /// Binds two-way by default.
    TK_PROPERTY(std::optional<std::string>, Text, tk::TwoWay, tk::OnChanged<&Entry::OnTextChanged>);
    TK_PROPERTY(std::string, Placeholder, tk::NoDefault);
    TK_PROPERTY(bool, IsPassword, false);
    TK_PROPERTY(tk::Keyboard, Keyboard, tk::Keyboard::Default);
    /// Color::Default() means the platform's default.
    TK_PROPERTY(Color, TextColor, Color::Default());
    TK_PROPERTY(Color, PlaceholderColor, Color::Default());
    /// Markup also takes a named size ("Medium").
    TK_PROPERTY(double, FontSize, NamedSizes::GetNamedSize(NamedSize::Default),
        tk::FromText(&NamedSizes::FontSizeFromText));

    /// Raised after Text changed, from code or from typing.
    Event<TextChangedEventArgs> TextChanged;
    /// Raised when the user finishes the text (the return key).
    Event<EventArgs> Completed;

    /// Called by the platform (or a test) when the user finishes the text.
    void SendCompleted();

protected:
    /// The placeholder on one line inside the box's insets; the text does not change the size.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void OnPropertyChanged(const BindableProperty& property) override;
};

} // namespace tk
