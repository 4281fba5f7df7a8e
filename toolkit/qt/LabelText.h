// LabelText: how a label's plain text is painted inside its box: its alignment, wrapping at
// words or anywhere, and the elision of text too long for the part of the box its parent shows.
// Label widgets and rows that paint their views themselves paint text the same way with it.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "toolkit/LineBreakMode.h"
#include "toolkit/views/TextAlignment.h"

class QPainter;

namespace tk::qt {

class LabelText {
public:
    /// The Qt alignment of a label's horizontal and vertical text alignments.
    static Qt::Alignment Alignment(TextAlignment horizontal, TextAlignment vertical);

    /// Where a label laid out at `laidOut` paints: a box lower than one line of the text (a
    /// label in a tight frame) grows about its middle to a line's height, so the text shows
    /// whole, spilling over the box as phone labels do, instead of being cut through. A box of
    /// no height stays collapsed.
    static QRect Box(const QRect& laidOut, const QFont& font);

    /// Paints `text` in `box`; `shown` is the part of `box` that the label's parent shows (a
    /// label laid out wider than its cell is cut by the cell, so a truncated text ends, with
    /// its ellipsis, where the cell ends).
    static void Paint(QPainter& painter, const QString& text, const QFont& font,
        const QColor& colour, Qt::Alignment alignment, LineBreakMode mode, const QRect& box,
        const QRect& shown);
};

} // namespace tk::qt
