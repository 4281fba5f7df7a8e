/*
 * Colours a value's text by comparing it with two key texts, and QueryState decides whether a
 * key-1 match latches.
 */
#include "app/StatusColorConverter.h"

#include "app/Colours.h"
#include "app/QueryState.h"
#include "toolkit/Color.h"
#include "toolkit/Errors.h"

namespace demo {

tk::Value StatusColorConverter::Convert(
    const tk::Value& value, const tk::TypeInfo&, const tk::Value&, const std::string&)
{
    if (value.IsEmpty()) {
        return tk::Value(Colours::Colour5);
    }
    const std::string text = value.ToString();
    // With the switch off, each value is coloured on its own: "0" gives Colour1, "1" gives Colour6
    // and anything else gives Colour5.
    if (!QueryState::FilterSwitchOn) {
        if (text == KeyText1) {
            return tk::Value(Colours::Colour1);
        }
        return tk::Value(text == KeyText2 ? Colours::Colour6 : Colours::Colour5);
    }
    if (text == KeyText1) {
        // Once set here, the latch makes every later non-empty value Colour1; nothing in this
        // converter clears it.
        QueryState::HighlightLatched = true;
        return tk::Value(Colours::Colour1);
    }
    if (QueryState::HighlightLatched) {
        return tk::Value(Colours::Colour1);
    }
    return tk::Value(text == KeyText2 ? Colours::Colour6 : Colours::Colour5);
}

tk::Value StatusColorConverter::ConvertBack(
    const tk::Value&, const tk::TypeInfo&, const tk::Value&, const std::string&)
{
    throw tk::NotImplementedError("A row colour cannot be converted back into a record value.");
}

} // namespace demo
