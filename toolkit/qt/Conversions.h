// Conversions between the toolkit's value types and Qt's: colours, fonts, rectangles, text,
// key presses.
#pragma once

#include <optional>
#include <string_view>

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QRect>
#include <QString>

#include "toolkit/Color.h"
#include "toolkit/Font.h"
#include "toolkit/Geometry.h"
#include "toolkit/KeyEventArgs.h"

namespace tk::qt {

/// The colour, or `fallback` when the toolkit colour is the unset one.
QColor ToQColor(const Color& color, const QColor& fallback = QColor());
/// The real font for a font request; sizes are in pixels (a toolkit unit is a pixel). Shared
/// from the FontCache while a platform holds one.
QFont ToQFont(const Font& font);
/// A widget rectangle with edges rounded so that neighbouring views share their edges.
QRect ToQRect(const Rect& rect);
QString ToQString(std::string_view text);
/// A key press as the toolkit names it, or nothing for a key the toolkit does not name.
std::optional<KeyEventArgs> ToKeyEventArgs(const QKeyEvent& event);

} // namespace tk::qt
