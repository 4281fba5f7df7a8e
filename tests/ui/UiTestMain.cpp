// Entry point of the UI test programs: selects Qt's offscreen display (unless one is chosen),
// gives Qt a private runtime folder, and runs the tests inside one tk::qt::QtApplication.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "toolkit/qt/QtApplication.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        std::filesystem::permissions(runtime.path().toStdString(),
            std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    testing::InitGoogleTest(&argc, argv);
    tk::qt::QtApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
