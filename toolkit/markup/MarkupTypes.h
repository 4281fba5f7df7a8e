// Registration of everything the markup loader knows by name: the core types and
// converters, and the views, lists and pages of the toolkit.
#pragma once

namespace tk {

/// Registers the toolkit's markup types, collections, events and value providers, with the
/// views' (RegisterViewTypes), the lists' (RegisterListTypes, DataTemplate) and the pages'
/// types. Safe to call more than once (only the first call registers); call it at start-up,
/// before any document loads.
void RegisterMarkupTypes();

} // namespace tk
