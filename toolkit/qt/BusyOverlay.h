// BusyOverlay: the busy sign of the Qt platform while the UI thread waits for blocking work
// (QtPlatform::WaitFor): a light veil over the main window with a turning spinner and a caption.
// While a wait lasts it also holds off user input to the whole application, so nothing a person
// clicks or types during the wait is acted on, then or afterwards; only Escape and the sign's
// Cancel button act: they ask the work to end early (tk::WaitCancellation).
#pragma once

#include <QTimer>
#include <QWidget>

class QPushButton;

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
    /// The sign's Cancel button.
    QPushButton& CancelButton() const { return *cancel_; }
    /// Asks the wait under way to end early (Escape, or the Cancel button).
    void Cancel();

    static constexpr const char* Caption = "Please wait\u2026";
    static constexpr const char* CancellingCaption = "Cancelling\u2026";
    static constexpr const char* CancelCaption = "Cancel";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Reveal();
    /// Tells assistive tools that the window's busy state changed (the sign showed or went).
    void TellBusy();
    QRect Card() const;
    /// A press or release meant for the Cancel button, at the widget or at the window.
    bool AimsAtCancel(const QObject* watched, const QEvent* event) const;

    QWidget& window_;
    SpinnerWidget* spinner_;
    QPushButton* cancel_;
    bool cancelling_ = false;
    QTimer revealTimer_;
    int depth_ = 0;
    int heldOff_ = 0;
};

} // namespace tk::qt
