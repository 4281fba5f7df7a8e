// The Qt application object of the toolkit's Qt platform: the Qt event loop is the UI thread,
// no exception that escapes a handler into the loop ends the program, and the Qt platform
// (with its window and widgets) goes before Qt does.
#pragma once

#include <QApplication>

namespace tk::qt {

/// The Qt application object of a program on the toolkit's Qt platform.
class QtApplication : public QApplication {
    Q_OBJECT
public:
    QtApplication(int& argc, char** argv);
    /// Uninstalls the installed QtPlatform, so that its window and every widget it made are
    /// destroyed while Qt still runs: a program needs no teardown of its own after exec().
    ~QtApplication() override;
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    /// Delivers the event; an exception that escapes its handler goes to
    /// tk::UnhandledException::Report instead of unwinding the event loop.
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tk::qt
