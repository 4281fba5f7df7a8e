// The six colours the demo's screens share: the query page's switch, busy indicator, inputs and
// legend, the sign-in page's message, and the row colours of the status colour converter.
#pragma once

#include "toolkit/Color.h"

namespace demo {

class Colours {
public:
    /// Legend row 1, the switch while on, highlighted rows (key text 1 and latched rows).
    static const tk::Color Colour1;
    /// The busy indicator, the switch while off.
    static const tk::Color Colour2;
    /// Text of the pickers and entries.
    static const tk::Color Colour3;
    /// Text of the legend labels.
    static const tk::Color Colour4;
    /// Legend row 2, every row that is not highlighted.
    static const tk::Color Colour5;
    /// Legend row 3, rows of key text 2, the sign-in message.
    static const tk::Color Colour6;
};

} // namespace demo
