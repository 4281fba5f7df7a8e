#include "host/DemoProcess.h"

#include <cstdio>
#include <exception>

#include <QFileInfo>
#include <QTimer>

#include "app/DataService.h"
#include "app/ServiceAddress.h"
#include "host/AppDelegate.h"
#include "toolkit/Errors.h"
#include "toolkit/application/Application.h"

namespace host {

DemoProcess::DemoProcess(int& argc, char** argv)
    : qtApplication_(argc, argv)
{
    // The window's title starts with it. Not set as the display name: Qt would add that to the
    // end of every window title once more.
    QApplication::setApplicationName(QStringLiteral("Dispatch desk"));
}

int DemoProcess::Run(OptionsParser parse, const LaunchedStep& launched)
{
    HostOptions options;
    try {
        options = parse(QApplication::arguments());
        if (!options.ServiceAddress) {
            // The address from the environment (or the default) is checked as strictly.
            HostOptions::CheckServiceAddress(
                demo::ServiceAddress::Get(), demo::ServiceAddress::EnvironmentVariable);
        }
    } catch (const tk::ArgumentError& error) {
        // A wrong start-up option stops the program at once, in one line, as a usage error.
        std::fprintf(stderr, "%s: %s\n",
            qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
            error.what());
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
