// AlertBox: an alert of the Qt platform, drawn inside the main window rather than as a window of
// its own: a veil over the window takes the clicks meant for the page, and the box sits centred
// on it, draws its own title over the message, and is never wider than the window. So it needs
// no window manager for its title or its place. While one is open it is modal over the whole
// window: it has the keyboard, Tab stays inside it, and no input reaches the pages behind it.
#pragma once

#include <QMessageBox>
#include <QPointer>

#include <cstdint>
#include <vector>

namespace tk::qt {

class AlertBox : public QMessageBox {
    Q_OBJECT
public:
    /// Opens an alert over `window` (a plain-text message, one dismiss button) and returns at
    /// once; the alert and its veil go when the button, Enter or Escape dismisses it.
    static AlertBox* Open(
        QWidget& window, const QString& title, const QString& message, const QString& cancel);

    /// Room between the box and the window's sides.
    static constexpr int WindowMargin = 16;

    /// The alert over `window` that has the keyboard now (the last opened), or null.
    static AlertBox* Current(const QWidget& window);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Tab and Shift+Tab go round the alert's own buttons.
    bool focusNextPrevChild(bool next) override;

private:
    AlertBox(QWidget& window, QWidget& veil, const QString& title, const QString& message);
    int TitleHeight() const;
    /// Where the keyboard goes when the alerts now opening are dismissed.
    static QWidget* ReturnFocus();
    void HandBackFocus();
    /// Narrows the box to the window when needed and centres it there.
    void Fit();
    /// The open alerts over `window`, oldest first.
    static std::vector<AlertBox*> OpenOver(const QWidget& window);

    QWidget& window_;
    QWidget& veil_;
    bool fitting_ = false;
    /// Counts the alerts opened in the process: the later one lies above.
    std::uint64_t opening_ = 0;
    QPointer<QWidget> returnFocus_;
};

} // namespace tk::qt
