/*
 * Launches the demo: it sets up the toolkit on a Qt platform for the chosen idiom, loads the demo
 * application, and lets the base delegate's launch handler finish and return the result.
 */
#include "host/AppDelegate.h"

#include "app/DemoApplication.h"
#include "toolkit/application/Toolkit.h"
#include "toolkit/qt/QtPlatform.h"

namespace host {

AppDelegate::AppDelegate(tk::TargetIdiom idiom)
    : idiom_(idiom)
{
}

bool AppDelegate::FinishedLaunching(
    tk::qt::QtApplication& qtApplication, const QStringList& options)
{
    tk::Toolkit::Init(std::make_shared<tk::qt::QtPlatform>(idiom_));
    auto application = std::make_shared<demo::DemoApplication>();
    LoadApplication(application);
    return FormsApplicationDelegate::FinishedLaunching(qtApplication, options);
}

} // namespace host
