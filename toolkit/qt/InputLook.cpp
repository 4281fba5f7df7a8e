/*
 * Writes one palette for an input widget: the caller's colours in the active and inactive groups
 * and fixed greys in the disabled group, so enabled and disabled inputs differ whatever colours
 * the view sets.
 */
#include "toolkit/qt/InputLook.h"

namespace tk::qt {

const QColor InputLook::DisabledBackground(242, 242, 247);
const QColor InputLook::DisabledText(128, 128, 133);
const QColor InputLook::UsualPlaceholder(60, 60, 67, 153);

void InputLook::Apply(
    QWidget& widget, const QColor& text, const QColor& placeholder, const QColor& background)
{
    QPalette colours = widget.palette();
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        colours.setColor(group, QPalette::Text, text);
        colours.setColor(group, QPalette::ButtonText, text);
        colours.setColor(group, QPalette::PlaceholderText, placeholder);
        colours.setColor(group, QPalette::Base, background);
    }
    // Placeholder text takes the same disabled grey as text, so a disabled empty input reads like
    // a disabled filled one.
    colours.setColor(QPalette::Disabled, QPalette::Text, DisabledText);
    colours.setColor(QPalette::Disabled, QPalette::ButtonText, DisabledText);
    colours.setColor(QPalette::Disabled, QPalette::PlaceholderText, DisabledText);
    colours.setColor(QPalette::Disabled, QPalette::Base, DisabledBackground);
    widget.setPalette(colours);
}

} // namespace tk::qt
