// The Qt application object of the toolkit's Qt platform: the Qt event loop is the UI thread,
// and no exception that escapes a handler into the loop ends the program.
#pragma once

#include <QApplication>

namespace tk::qt {

class QtApplication : public QApplication {
    Q_OBJECT
public:
    QtApplication(int& argc, char** argv);

    /// Delivers the event; an exception that escapes its handler goes to
    /// tk::UnhandledException::Report instead of unwinding the event loop.
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tk::qt
