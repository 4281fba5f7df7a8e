// The demo app on the headless platform, as the tests start it: it opens on the sign-in page,
// and sends nothing to the service before a dispatcher signs in. Exits 1 unless the sign-in page
// is shown with its access-code entry laid out.
#include <cstdio>
#include <memory>

#include "app/AppTypes.h"
#include "app/DemoApplication.h"
#include "app/ServiceAddress.h"
#include "app/SignInPage.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/headless/HeadlessPlatform.h"

int main()
{
    demo::ServiceAddress::Set("http://127.0.0.1:8080");
    auto platform = tk::HeadlessPlatform::Install();
    demo::RegisterAppTypes();
    auto application = std::make_shared<demo::DemoApplication>(); // shows the sign-in page
    platform->LayoutPass(); // measure and place the presented page in a phone-sized window

    auto navigation = std::dynamic_pointer_cast<tk::NavigationPage>(application->MainPage());
    auto signIn = navigation
        ? std::dynamic_pointer_cast<demo::SignInPage>(navigation->CurrentPage())
        : nullptr;
    bool shown = signIn && signIn->CodeEntry()->Bounds().Width > 0;
    std::printf("Sign-in page shown: %s\n", shown ? "yes" : "no");

    application.reset();
    tk::Application::SetCurrent(nullptr);
    tk::Platform::Set(nullptr);
    return shown ? 0 : 1;
}
