// FirstPaintSignal: tells the process that measures start-up when a window of this process has
// first been painted, by one line on standard output, and then ends the event loop.
#pragma once

#include <QObject>

namespace bench {

class FirstPaintSignal : public QObject {
    Q_OBJECT
public:
    /// Watches every object of the application; install it before any window is shown.
    FirstPaintSignal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool seen_ = false;
};

} // namespace bench
