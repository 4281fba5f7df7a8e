// Makes the app's own types known to markup, with the toolkit's and the grid's, so the results
// screen's layout document loads.
#pragma once

namespace demo {

/// Registers the grid's and the toolkit's markup types and StatusColorConverter. Safe to call
/// more than once; the results page calls it before it loads its document.
void RegisterAppTypes();

} // namespace demo
