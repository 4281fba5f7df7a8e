#include "toolkit/qt/QtApplication.h"

#include "toolkit/application/UnhandledException.h"

namespace tk::qt {

QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        UnhandledException::Report(std::current_exception());
        return true;
    }
}

} // namespace tk::qt
