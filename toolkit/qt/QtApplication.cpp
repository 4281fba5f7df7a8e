#include "toolkit/qt/QtApplication.h"

#include <cmath>

#include <QFont>

#include "toolkit/IPlatform.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/views/NamedSizes.h"

namespace tk::qt {

QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Qt's own texts (alerts, pop-ups) take the toolkit's default text size; and a new input
    // widget, which lays out its text with the default font before its renderer sets the view's,
    // then loads a font a page shows anyway rather than one nothing shows.
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(std::lround(NamedSizes::GetNamedSize(NamedSize::Default))));
    QApplication::setFont(font);
}

QtApplication::~QtApplication()
{
    // The installed platform sits in a static, which would outlive QApplication and then
    // destroy widgets without it.
    if (Platform::HasCurrent() && dynamic_cast<QtPlatform*>(&Platform::Current()) != nullptr) {
        Platform::Set(nullptr);
    }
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
