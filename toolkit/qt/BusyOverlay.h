// BusyOverlay: the busy sign of the Qt platform while the UI thread waits for blocking work
// (QtPlatform::WaitFor): a light veil over the main window with a turning spinner and a caption.
// While a wait lasts it also holds off user input to the whole application, so nothing a person
// clicks or types during the wait is acted on, then or afterwards.
#pragma once

#include <QTimer>
#include <QWidget>

namespace tk::qt {

class SpinnerWidget;

class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    /// The sign shows this long after a wait began, so quick exchanges do not flicker.
    static constexpr int RevealDelayMs = 150;

    /// A hidden overlay over `window`, following its size.
    explicit BusyOverlay(QWidget& window);

    /// A wait begins (waits nest): input is held off at once, the sign shows after the delay.
    void BeginWait();
    /// The innermost wait ended; the last one hides the sign and lets input through again.
    void EndWait();
    bool IsWaiting() const { return depth_ > 0; }
    /// Presses, releases, key strokes and wheel turns dropped during waits, since creation.
    int HeldOffInput() const { return heldOff_; }
    /// The spinner of the sign (its phase moves while the sign shows).
    const SpinnerWidget& Spinner() const { return *spinner_; }

    static constexpr const char* Caption = "Please wait\u2026";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Reveal();
    QRect Card() const;

    QWidget& window_;
    SpinnerWidget* spinner_;
    QTimer revealTimer_;
    int depth_ = 0;
    int heldOff_ = 0;
};

} // namespace tk::qt
