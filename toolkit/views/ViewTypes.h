// Makes the layouts and views known to markup: their names, factories and content
// properties, and the text converters their property values need.
#pragma once

namespace tk {

/// Registers every type of toolkit/views with the TypeRegistry (content property "Children"
/// for the grid and stack layouts, "Content" for content views and frames) and installs the
/// converter that reads font attributes such as "Bold,Italic". Safe to call more than once.
void RegisterViewTypes();

} // namespace tk
