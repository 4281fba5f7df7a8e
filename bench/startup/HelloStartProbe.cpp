// A Qt Widgets hello-world, reporting when its window has first been painted: the least a Qt
// program that shows a window pays to start.
#include <QApplication>
#include <QLabel>

#include "bench/startup/FirstPaintSignal.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    bench::FirstPaintSignal signal;
    QLabel label(QStringLiteral("Hello, world!"));
    label.resize(390, 844);
    label.show();
    return QApplication::exec();
}
