// The Qt application of the Qt benchmark programs, on the offscreen display unless the run
// chooses another.
#pragma once

#include <QtGlobal>

#include "toolkit/qt/QtApplication.h"

namespace bench {

/// Makes the program's Qt application on first use. It is never destroyed: a table shown in a
/// window makes Qt register an input device in a list that static destruction at exit removes
/// first, and destroying the application after that would unregister the device from it.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "qt_bench";
    static char* argv[] = { name, nullptr };
    static tk::qt::QtApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return new tk::qt::QtApplication(argc, argv);
    }();
    static_cast<void>(application);
}

} // namespace bench
