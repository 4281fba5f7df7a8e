// DemoApplication: the demo's application object. It starts on the sign-in screen, inside a
// navigation page; every later screen replaces the main page with a new page.
#pragma once

#include "toolkit/application/Application.h"

namespace demo {

class DemoApplication : public tk::Application {
    TK_OBJECT(DemoApplication, tk::Application)
public:
    /// Makes a navigation page whose root is a new SignInPage the main page. Call after
    /// tk::Toolkit::Init.
    DemoApplication();
};

} // namespace demo
