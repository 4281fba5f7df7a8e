// Makes the list view and its cells known to markup: names, factories, content properties.
#pragma once

namespace tk {

/// Registers ListView, Cell and ViewCell (content property "View") with the TypeRegistry.
/// Safe to call more than once.
void RegisterListTypes();

} // namespace tk
