// Process entry of the demo: starts the Qt event loop (the UI thread), reads the command line
// and runs the launch delegate, which shows the sign-in page; with --tour, walks the road by
// itself.
#include <cstdio>
#include <exception>

#include <QTimer>

#include "app/DataService.h"
#include "app/ServiceAddress.h"
#include "host/AppDelegate.h"
#include "host/HostOptions.h"
#include "host/Tour.h"
#include "toolkit/Errors.h"
#include "toolkit/IPlatform.h"
#include "toolkit/application/Application.h"
#include "toolkit/qt/QtApplication.h"

int main(int argc, char** argv)
{
    tk::qt::QtApplication qtApplication(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Dispatch desk"));
    host::HostOptions options;
    try {
        options = host::HostOptions::Parse(QApplication::arguments());
        if (!options.ServiceAddress) {
            // The address from the environment (or the default) is checked as strictly.
            host::HostOptions::CheckServiceAddress(
                demo::ServiceAddress::Get(), demo::ServiceAddress::EnvironmentVariable);
        }
    } catch (const tk::ArgumentError& error) {
        // A wrong start-up option stops the program at once, in one line, as a usage error.
        std::fprintf(stderr, "dispatch_demo: %s\n", error.what());
        return 2;
    }
    try {
        if (options.ServiceAddress) {
            demo::ServiceAddress::Set(*options.ServiceAddress);
        }
        if (options.MaxAnswerMegabytes) {
            demo::ExchangeLimits limits = demo::DataService::Limits();
            limits.MaxAnswerBytes = *options.MaxAnswerMegabytes * 1024 * 1024;
            demo::DataService::SetLimits(limits);
        }
        host::AppDelegate delegate(options.Idiom);
        if (!delegate.FinishedLaunching(qtApplication, QApplication::arguments())) {
            return 1;
        }
        if (options.TourFolder) {
            // The tour waits in the event loop, so it starts from it.
            QTimer::singleShot(0, [folder = *options.TourFolder] {
                try {
                    host::Tour(folder).Run();
                    std::printf("The tour saved its pictures in %s\n", qPrintable(folder));
                    QApplication::exit(0);
                } catch (const std::exception& error) {
                    std::fprintf(stderr, "The tour stopped at %s\n", error.what());
                    QApplication::exit(1);
                }
            });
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
