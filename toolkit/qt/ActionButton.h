// ActionButton: the push button of the Qt platform's buttons, painted by itself (rounded fill,
// border, centred caption) from the colours its renderer gives. A style sheet per button would
// give every button a palette of its own, and the style would cache bevel images per palette:
// new entries for every button a page makes, never reused.
#pragma once

#include <QColor>
#include <QPushButton>

namespace tk::qt {

class ActionButton : public QPushButton {
    Q_OBJECT
public:
    explicit ActionButton(QWidget* parent);

    struct Look {
        QColor Text;
        QColor Background;
        QColor Border;
        double BorderWidth = 0;
        double CornerRadius = 0;
        /// The fill while the button is held down.
        QColor Pressed;
    };
    void SetLook(const Look& look);
    const Look& CurrentLook() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

} // namespace tk::qt
