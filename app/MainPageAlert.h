// Alerts of the results screen and its view model: shown over whatever page is the
// application's main page at that moment, which need not be the page that asks.
#pragma once

#include <string_view>

namespace demo {

class MainPageAlert {
public:
    /// Shows an alert with the common dismiss caption over the current application's main page;
    /// does nothing when no application or main page exists.
    static void Show(std::string_view title, std::string_view message);
};

} // namespace demo
