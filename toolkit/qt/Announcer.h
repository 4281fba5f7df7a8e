// Announcer: an invisible notification in the main window that screen readers speak when it
// shows, for messages that appear without taking the focus.
#pragma once

#include <QString>
#include <QWidget>

namespace tk::qt {

/// Says a text to assistive tools: shown, it is a notification named by the text.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* window);

    /// Shows the notification again with `text`, so it is announced even when it repeats.
    void Say(const QString& text);
};

} // namespace tk::qt
