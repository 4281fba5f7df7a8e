#include "host/DemoProcess.h"

#include <cstdio>
#include <exception>

#include <QTimer>

#include "app/ServiceAddress.h"
#include "host/AppDelegate.h"
#include "toolkit/application/Application.h"

namespace host {

DemoProcess::DemoProcess(int& argc, char** argv)
    : qtApplication_(argc, argv)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Dispatch desk"));
}

int DemoProcess::Run(OptionsParser parse, const LaunchedStep& launched)
{
    try {
        auto options = parse(QApplication::arguments());
        if (options.ServiceAddress) {
            demo::ServiceAddress::Set(*options.ServiceAddress);
        }
        AppDelegate delegate(options.Idiom);
        if (!delegate.FinishedLaunching(qtApplication_, QApplication::arguments())) {
            return 1;
        }
        if (launched) {
            QTimer::singleShot(0, [&launched, options] { launched(options); });
        }
        int status = QApplication::exec();
        // The platform owns the window and its widgets: release them while Qt still runs
        // rather than from a static destructor after the QApplication is gone.
        if (auto* application = tk::Application::Current()) {
            application->SetMainPage(nullptr);
        }
        tk::Platform::Set(nullptr);
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The demo could not start: %s\n", error.what());
        return 1;
    }
}

} // namespace host
