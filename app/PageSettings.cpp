#include "app/PageSettings.h"

#include "toolkit/Value.h"

#include <string_view>

namespace demo {

namespace {

/// A setting written as a word, converted as markup would convert it.
template <class T> T FromWord(std::string_view word)
{
    return tk::TypeOf<T>().FromText(word).template As<T>();
}

} // namespace

tk::FontAttributes PageSettings::C1()
{
    return FromWord<tk::FontAttributes>("Bold");
}

tk::TextAlignment PageSettings::C2()
{
    return FromWord<tk::TextAlignment>("Center");
}

tk::FontAttributes PageSettings::C3()
{
    return FromWord<tk::FontAttributes>("Italic");
}

} // namespace demo
