// FocusRing: the one visible mark of the keyboard focus in the main window. It follows the
// focused widget and draws a two-tone ring just inside its edge, over its content, so every
// focusable control (entries, pickers, the switch, buttons, header cells, lists) shows the focus
// the same way on any background. A focus frame, so it stays out of the accessibility tree.
#pragma once

#include <QFocusFrame>

namespace tk::qt {

class FocusRing : public QFocusFrame {
    Q_OBJECT
public:
    /// Follows the focus among the widgets inside `window`.
    explicit FocusRing(QWidget& window);

    /// The widget the ring is drawn on, or null when the focus is elsewhere.
    QWidget* Target() const { return widget(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* focused);
    void Cover();

    QWidget& window_;
};

} // namespace tk::qt
