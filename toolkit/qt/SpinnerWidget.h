// SpinnerWidget: the turning busy sign of activity indicators and of a list's refresh
// indicator. Its own timer runs only while it spins and is visible.
#pragma once

#include <QColor>
#include <QTimer>

#include "toolkit/qt/ElementWidget.h"

namespace tk::qt {

class SpinnerWidget : public ElementWidget {
    Q_OBJECT
public:
    explicit SpinnerWidget(QWidget* parent);

    void SetSpinning(bool spinning);
    bool IsSpinning() const { return spinning_; }
    void SetColour(const QColor& colour);
    /// The step of the animation now shown (advances while spinning).
    int Phase() const { return phase_; }

protected:
    void PaintContent(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateTimer();

    QTimer timer_;
    QColor colour_ = QColor(142, 142, 147);
    bool spinning_ = false;
    int phase_ = 0;
};

} // namespace tk::qt
