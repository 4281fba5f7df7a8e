#include "app/MainPageAlert.h"

#include "app/AppTexts.h"
#include "app/ExchangeError.h"
#include "toolkit/IPlatform.h"
#include "toolkit/application/Application.h"

#include <memory>
#include <string>

namespace demo {

namespace {

/// Alive from a told failure until the UI thread's current turn ends: a step queued behind the
/// turn holds it, and drops it when it runs, or when a platform that goes away drops the step.
std::weak_ptr<const int>& FailureToldThisTurn()
{
    static std::weak_ptr<const int> told;
    return told;
}

} // namespace

void MainPageAlert::Show(std::string_view title, std::string_view message)
{
    auto* application = tk::Application::Current();
    if (application == nullptr || !application->MainPage()) {
        return;
    }
    // Held for the call: an alert must not outlive a page replaced meanwhile.
    auto page = application->MainPage();
    page->DisplayAlert(std::string(title), std::string(message), std::string(AppTexts::Dismiss));
}

void MainPageAlert::ShowFailure(
    std::string_view title, const ExchangeError& error, std::string_view retry)
{
    // A cancel was the person's own doing: nothing failed that needs telling.
    if (!FailureToldThisTurn().expired() || error.Failure() == ExchangeFailure::Cancelled) {
        return;
    }
    if (tk::Platform::HasCurrent()) {
        auto told = std::make_shared<const int>(0);
        FailureToldThisTurn() = told;
        // Queued steps run after the current turn, also when the turn waits for exchanges.
        tk::Platform::Current().BeginInvokeOnMainThread(
            [told = std::move(told)]() mutable { told.reset(); });
    }
    std::string message = error.Describe(retry);
    if (!error.Detail().empty()) {
        message.append("\n\n").append(AppTexts::DetailCaption).append(error.Detail());
    }
    Show(title, message);
}

} // namespace demo
