// InputLook: the colours the text inputs (entries and pickers) share, so both read the same
// way while available and both look unavailable while disabled.
#pragma once

#include <QColor>
#include <QWidget>

namespace tk::qt {

class InputLook {
public:
    /// The fill and text of an input that is not available: greyed whatever the view's colours.
    static const QColor DisabledBackground;
    static const QColor DisabledText;
    /// A placeholder the view gives no colour: a secondary grey that keeps 3:1 on white.
    static const QColor UsualPlaceholder;

    /// Sets `widget`'s palette: the given colours while it is enabled, the disabled ones (text,
    /// placeholder and fill) while it is not.
    static void Apply(
        QWidget& widget, const QColor& text, const QColor& placeholder, const QColor& background);
};

} // namespace tk::qt
