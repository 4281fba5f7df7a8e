/*
 * Keeps the loaded application, hands its main page to the current Qt platform, and at launch
 * shows that platform's window before starting the application. Loading must come first, since
 * launching without it returns false.
 */
#include "toolkit/qt/FormsApplicationDelegate.h"

#include "toolkit/Errors.h"
#include "toolkit/qt/QtPlatform.h"

namespace tk::qt {

namespace {
QtPlatform& CurrentQtPlatform()
{
    // A platform of another kind fails the cast and becomes an InvalidOperationError instead of a
    // null reference.
    auto* platform = dynamic_cast<QtPlatform*>(&Platform::Current());
    if (!platform) {
        throw InvalidOperationError("The toolkit was not initialised with the Qt platform.");
    }
    return *platform;
}
} // namespace

void FormsApplicationDelegate::LoadApplication(std::shared_ptr<Application> application)
{
    if (!application) {
        throw ArgumentError("The application to load must not be null.");
    }
    application_ = std::move(application);
    CurrentQtPlatform().PresentMainPage(application_->MainPage());
}

bool FormsApplicationDelegate::FinishedLaunching(QtApplication&, const QStringList&)
{
    if (!application_) {
        return false;
    }
    MainWindow& window = CurrentQtPlatform().Window();
    window.show();
    application_->SendStart();
    return true;
}

} // namespace tk::qt
