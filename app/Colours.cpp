/*
 * Looks up the six shared colours by toolkit colour name during static initialisation, so a name
 * the toolkit lacks throws before the screens run.
 */
#include "app/Colours.h"

#include "toolkit/Errors.h"

#include <string>

namespace demo {

namespace {

tk::Color Named(std::string_view name)
{
    auto colour = tk::Color::FromName(name);
    // An empty result means the toolkit does not know the name.
    if (!colour) {
        throw tk::ArgumentError("The toolkit has no colour named " + std::string(name) + ".");
    }
    return *colour;
}

} // namespace

const tk::Color Colours::Colour1 = Named("ForestGreen");
const tk::Color Colours::Colour2 = Named("DarkOrange");
const tk::Color Colours::Colour3 = Named("MidnightBlue");
const tk::Color Colours::Colour4 = Named("DimGray");
const tk::Color Colours::Colour5 = Named("SteelBlue");
const tk::Color Colours::Colour6 = Named("Crimson");

} // namespace demo
