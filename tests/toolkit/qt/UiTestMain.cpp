// Entry point of the UI test programs: selects Qt's offscreen display (unless one is chosen)
// with a desktop-sized screen, gives Qt a private runtime folder, and runs the tests inside one
// tk::qt::QtApplication.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "toolkit/qt/QtApplication.h"

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    // The offscreen display is a desktop screen of 1280 x 1024 (Qt's own 800 x 600 would
    // shrink the phone window to fit), so windows are the size their idiom asks for.
    auto platform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    if (platform == QStringLiteral("offscreen") && runtime.isValid()) {
        QFile config(runtime.filePath(QStringLiteral("offscreen.json")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1280,
                "height": 1024, "logicalDpiX": 96, "logicalDpiY": 96}]})");
            config.close();
            platform += QStringLiteral(":configfile=") + config.fileName();
        }
    }
    qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        std::filesystem::permissions(runtime.path().toStdString(),
            std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    testing::InitGoogleTest(&argc, argv);
    tk::qt::QtApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
