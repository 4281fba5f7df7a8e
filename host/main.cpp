// Process entry of the demo: starts the Qt event loop (the UI thread), reads the command line
// and runs the launch delegate, which shows the sign-in page.
#include <cstdio>
#include <exception>

#include "app/ServiceAddress.h"
#include "host/AppDelegate.h"
#include "host/HostOptions.h"
#include "toolkit/qt/QtApplication.h"

int main(int argc, char** argv)
{
    tk::qt::QtApplication qtApplication(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Dispatch desk"));
    try {
        auto options = host::HostOptions::Parse(QApplication::arguments());
        if (options.ServiceAddress) {
            demo::ServiceAddress::Set(*options.ServiceAddress);
        }
        host::AppDelegate delegate(options.Idiom);
        if (!delegate.FinishedLaunching(qtApplication, QApplication::arguments())) {
            return 1;
        }
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The demo could not start: %s\n", error.what());
        return 1;
    }
}
