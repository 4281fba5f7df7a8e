// Button: a pressable caption that raises Pressed, Released and Clicked and runs its command.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/Color.h"
#include "toolkit/Command.h"
#include "toolkit/Event.h"
#include "toolkit/Property.h"
#include "toolkit/View.h"
#include "toolkit/views/NamedSizes.h"

namespace tk {

/// A pressable caption that raises Pressed, Released and Clicked and runs its command.
class Button : public View {
    TK_OBJECT(Button, View)
public:
    TK_PROPERTY(std::string, Text, tk::NoDefault);
    /// Color::Default() means the platform's default.
    TK_PROPERTY(Color, TextColor, Color::Default());
    /// Markup also takes a named size ("Small").
    TK_PROPERTY(double, FontSize, NamedSizes::GetNamedSize(NamedSize::Default),
        tk::FromText(&NamedSizes::FontSizeFromText));
    /// A negative radius means the platform's usual corners.
    TK_PROPERTY(double, CornerRadius, -1.0);
    TK_PROPERTY(Color, BorderColor, Color::Default());
    TK_PROPERTY(double, BorderWidth, 0.0);
    TK_PROPERTY(std::shared_ptr<tk::Command>, Command);
    TK_PROPERTY(Value, CommandParameter);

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
