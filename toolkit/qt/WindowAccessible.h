// WindowAccessible: the main window as assistive tools see it: a window named by its title (the
// application and the page) that is busy while the busy sign of a wait shows.
#pragma once

#include <QAccessibleWidget>

namespace tk::qt {

class MainWindow;

class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(MainWindow* window);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
};

} // namespace tk::qt
