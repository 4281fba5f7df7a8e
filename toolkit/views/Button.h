// Button: a pressable caption that raises Pressed, Released and Clicked and runs its command.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/Color.h"
#include "toolkit/Command.h"
#include "toolkit/Event.h"
#include "toolkit/View.h"

namespace tk {

/// A pressable caption that raises Pressed, Released and Clicked and runs its command.
class Button : public View {
    TK_OBJECT(Button, View)
public:
    static const BindableProperty& TextProperty;
    static const BindableProperty& TextColorProperty;
    static const BindableProperty& FontSizeProperty;
    static const BindableProperty& CornerRadiusProperty;
    static const BindableProperty& BorderColorProperty;
    static const BindableProperty& BorderWidthProperty;
    static const BindableProperty& CommandProperty;
    static const BindableProperty& CommandParameterProperty;

    std::string Text() const
    {
        return GetValue(TextProperty).As<std::optional<std::string>>().value_or("");
    }
    void SetText(std::string text) { SetValue(TextProperty, Value(std::move(text))); }
    /// Color::Default() means the platform's default.
    Color TextColor() const { return GetValue(TextColorProperty).As<Color>(); }
    void SetTextColor(Color color) { SetValue(TextColorProperty, Value(color)); }
    /// Markup also takes a named size ("Small").
    double FontSize() const { return GetValue(FontSizeProperty).As<double>(); }
    void SetFontSize(double size) { SetValue(FontSizeProperty, Value(size)); }
    /// A negative radius means the platform's usual corners.
    double CornerRadius() const { return GetValue(CornerRadiusProperty).As<double>(); }
    void SetCornerRadius(double radius) { SetValue(CornerRadiusProperty, Value(radius)); }
    Color BorderColor() const { return GetValue(BorderColorProperty).As<Color>(); }
    void SetBorderColor(Color color) { SetValue(BorderColorProperty, Value(color)); }
    double BorderWidth() const { return GetValue(BorderWidthProperty).As<double>(); }
    void SetBorderWidth(double width) { SetValue(BorderWidthProperty, Value(width)); }
    std::shared_ptr<tk::Command> Command() const
    {
        return GetValue(CommandProperty).As<std::shared_ptr<tk::Command>>();
    }
    void SetCommand(const std::shared_ptr<tk::Command>& command)
    {
        SetValue(CommandProperty, Value(command));
    }
    Value CommandParameter() const { return GetValue(CommandParameterProperty); }
    void SetCommandParameter(const Value& parameter)
    {
        SetValue(CommandParameterProperty, parameter);
    }

    Event<EventArgs> Pressed;
    Event<EventArgs> Released;
    Event<EventArgs> Clicked;

    /// A whole press, as the platform (or a test) reports it: Pressed, Released, then the
    /// command (when it can execute with CommandParameter), then Clicked. Does nothing while
    /// the button is disabled.
    void SendClicked();

protected:
    /// The caption on one line inside the button's insets.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    void OnPropertyChanged(const BindableProperty& property) override;
};

} // namespace tk
