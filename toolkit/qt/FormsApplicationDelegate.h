// FormsApplicationDelegate: the toolkit's launch delegate on the Qt platform. A host derives
// from it, initialises the toolkit, creates its application object, loads it, and ends its
// launch handler with this class's own, which shows the main window and starts the app.
#pragma once

#include <memory>

#include <QStringList>

#include "toolkit/application/Application.h"
#include "toolkit/qt/QtApplication.h"

namespace tk::qt {

/// The toolkit's launch delegate on the Qt platform.
class FormsApplicationDelegate {
public:
    FormsApplicationDelegate() = default;
    virtual ~FormsApplicationDelegate() = default;
    FormsApplicationDelegate(const FormsApplicationDelegate&) = delete;
    FormsApplicationDelegate& operator=(const FormsApplicationDelegate&) = delete;

    /// Keeps `application` for the life of the process; from here on the platform shows its
    /// main page. Needs the toolkit initialised with a QtPlatform.
    void LoadApplication(std::shared_ptr<Application> application);
    const std::shared_ptr<Application>& LoadedApplication() const { return application_; }

    /// The launch handler: shows the main window and starts the loaded application. False
    /// when no application was loaded. `options` are the process's launch arguments.
    virtual bool FinishedLaunching(QtApplication& qtApplication, const QStringList& options);

private:
    std::shared_ptr<Application> application_;
};

} // namespace tk::qt
