// Entry: a one-line text input, optionally masked as a password, with a placeholder shown
// while it is empty.
#pragma once

#include <optional>
#include <string>

#include "toolkit/Color.h"
#include "toolkit/Event.h"
#include "toolkit/View.h"
#include "toolkit/views/Keyboard.h"
#include "toolkit/views/TextChangedEventArgs.h"

namespace tk {

/// A one-line text input, optionally masked as a password, with a placeholder shown while it is
/// empty.
class Entry : public View {
    TK_OBJECT(Entry, View)
public:
    static const BindableProperty& TextProperty;
    static const BindableProperty& PlaceholderProperty;
    static const BindableProperty& IsPasswordProperty;
    static const BindableProperty& KeyboardProperty;
    static const BindableProperty& TextColorProperty;
    static const BindableProperty& PlaceholderColorProperty;
    static const BindableProperty& FontSizeProperty;

    /// Nothing until text is set (by code or by typing); an entry emptied again holds "".
    /// Binds two-way by default.
    std::optional<std::string> Text() const
    {
        return GetValue(TextProperty).As<std::optional<std::string>>();
    }
    void SetText(std::optional<std::string> text)
    {
        SetValue(TextProperty, Value(std::move(text)));
    }
    std::string Placeholder() const
    {
        return GetValue(PlaceholderProperty).As<std::optional<std::string>>().value_or("");
    }
    void SetPlaceholder(std::string text) { SetValue(PlaceholderProperty, Value(std::move(text))); }
    bool IsPassword() const { return GetValue(IsPasswordProperty).As<bool>(); }
    void SetIsPassword(bool password) { SetValue(IsPasswordProperty, Value(password)); }
    tk::Keyboard Keyboard() const { return GetValue(KeyboardProperty).As<tk::Keyboard>(); }
    void SetKeyboard(tk::Keyboard keyboard) { SetValue(KeyboardProperty, Value(keyboard)); }
    /// Color::Default() means the platform's default.
    Color TextColor() const { return GetValue(TextColorProperty).As<Color>(); }
    void SetTextColor(Color color) { SetValue(TextColorProperty, Value(color)); }
    Color PlaceholderColor() const { return GetValue(PlaceholderColorProperty).As<Color>(); }
    void SetPlaceholderColor(Color color) { SetValue(PlaceholderColorProperty, Value(color)); }
    /// Markup also takes a named size ("Medium").
    double FontSize() const { return GetValue(FontSizeProperty).As<double>(); }
    void SetFontSize(double size) { SetValue(FontSizeProperty, Value(size)); }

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

private:
    static void OnTextChanged(
        BindableObject& bindable, const Value& oldValue, const Value& newValue);
};

} // namespace tk
