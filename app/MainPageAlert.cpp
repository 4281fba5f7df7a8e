#include "app/MainPageAlert.h"

#include "app/AppTexts.h"
#include "toolkit/application/Application.h"

#include <string>

namespace demo {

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

} // namespace demo
