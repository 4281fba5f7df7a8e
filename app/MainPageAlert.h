// Alerts of the results screen and its view model: shown over whatever page is the
// application's main page at that moment, which need not be the page that asks.
#pragma once

#include <string_view>

namespace demo {

class ExchangeError;

class MainPageAlert {
public:
    /// Shows an alert with the common dismiss caption over the current application's main page;
    /// does nothing when no application or main page exists.
    static void Show(std::string_view title, std::string_view message);
    /// Tells a failed exchange: what failed and what to try (ending with `retry`, such as
    /// "search again"), then a line of technical detail. Once per action: a person's one action
    /// (a search makes three exchanges) runs in one turn of the UI thread, and a failure after
    /// one already told in the same turn is not told again. A cancelled exchange is not told.
    static void ShowFailure(
        std::string_view title, const ExchangeError& error, std::string_view retry);
};

} // namespace demo
