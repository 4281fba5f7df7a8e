/*
 * Makes a navigation page, rooted at a new SignInPage, the application's main page when it is
 * constructed.
 */
#include "app/DemoApplication.h"

#include "app/SignInPage.h"
#include "toolkit/application/NavigationPage.h"

namespace demo {

DemoApplication::DemoApplication()
{
    auto signIn = std::make_shared<SignInPage>();
    auto navigation = std::make_shared<tk::NavigationPage>(signIn);
    SetMainPage(navigation);
}

} // namespace demo
