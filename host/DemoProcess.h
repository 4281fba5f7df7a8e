// DemoProcess: what every program of the demo does around its event loop: start Qt (the UI
// thread), read the command line, launch the app, and release the window while Qt still runs.
#pragma once

#include <functional>

#include <QStringList>

#include "host/HostOptions.h"
#include "toolkit/qt/QtApplication.h"

namespace host {

class DemoProcess {
public:
    using OptionsParser = HostOptions (*)(const QStringList& arguments);
    /// Runs from the event loop once the app has launched (its sign-in page is shown).
    using LaunchedStep = std::function<void(const HostOptions& options)>;

    /// Starts Qt; `argc` and `argv` must outlive the process object.
    DemoProcess(int& argc, char** argv);

    /// Reads the command line with `parse`, launches the app with AppDelegate, queues
    /// `launched` (when given) and runs the event loop. Returns the process's exit status; a
    /// failure to start is reported on standard error with status 1, a wrong start-up option
    /// in one line with status 2.
    int Run(OptionsParser parse, const LaunchedStep& launched = {});

private:
    tk::qt::QtApplication qtApplication_;
};

} // namespace host
