// The Qt application of the Qt benchmark programs, on the offscreen display unless the run
// chooses another.
#pragma once

#include <memory>

#include <QtGlobal>

#include "toolkit/qt/QtApplication.h"

namespace bench {

/// Makes the program's Qt application on first use; it lasts as long as the program.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "qt_bench";
    static char* argv[] = { name, nullptr };
    static std::unique_ptr<tk::qt::QtApplication> application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return std::make_unique<tk::qt::QtApplication>(argc, argv);
    }();
}

} // namespace bench
