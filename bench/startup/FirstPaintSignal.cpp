#include "bench/startup/FirstPaintSignal.h"

#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace bench {

FirstPaintSignal::FirstPaintSignal()
{
    QApplication::instance()->installEventFilter(this);
}

bool FirstPaintSignal::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!seen_ && event->type() == QEvent::Paint && widget && widget->isWindow()) {
        seen_ = true;
        // The window's children paint in the same pass: report once it has finished.
        QTimer::singleShot(0, [] {
            std::puts("painted");
            std::fflush(stdout);
            QApplication::quit();
        });
    }
    return false;
}

} // namespace bench
