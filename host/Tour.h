// Tour: walks the demo's whole road on the main window through real input events (clicks,
// typing, a drag, then the keyboard alone) and saves a picture of the window after each step
// into a folder; it ends with a search while the service cannot be reached.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QPixmap>
#include <QString>

namespace tk {
class Element;
}

namespace tk::qt {
class MainWindow;
}

namespace host {

class Tour {
public:
    /// The pictures the tour saves, in order, without the ".png".
    /// The two wide-table steps come last in the list and run after the sorts (their names
    /// sort there too).
    static constexpr std::array<std::string_view, 17> StepNames { "01-sign-in", "02-refused",
        "03-query", "04-query-filled", "05-results", "06-sorted-ascending", "07-sorted-descending",
        "08-details", "09-refreshing", "10-refreshed", "11-keys-header-sorted",
        "12-keys-current-row", "13-keys-details", "14-keys-query", "15-outage",
        "07b-resized-column", "07c-frozen-scrolled" };
    /// A code the service refuses and one it accepts, the route typed on the query page (with
    /// the preselected depot it makes a manifest whose stops have details), and the column
    /// whose header is tapped.
    static constexpr std::string_view RefusedCode = "harbour-0000";
    static constexpr std::string_view AcceptedCode = "harbour-7391";
    static constexpr std::string_view Route = "104";
    static constexpr std::string_view SortedColumn = "Tracking";

    /// Needs the demo launched: the toolkit on the Qt platform with its main window shown.
    explicit Tour(QString folder);

    /// Walks the road from the sign-in page to a refreshed results list. Throws
    /// std::runtime_error naming the step when something does not appear in time or a picture
    /// cannot be saved.
    void Run();

private:
    tk::qt::MainWindow& Window() const;
    void Save(std::string_view step, const QPixmap& picture) const;
    /// The window, open alerts included, once pending layout has run.
    QPixmap Settled() const;
    void DismissAlerts(std::string_view step);
    /// The keyboard part of the road, from the results page: sort from a header cell, move
    /// through the rows, open one, start a new search, and search while the service is out.
    void RunKeyboard();
    /// A key pressed on whatever has the focus, as the keyboard delivers it.
    void Press(std::string_view step, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    [[noreturn]] static void Fail(std::string_view step, const std::string& what);

    QString folder_;
};

/// A loopback port that was free a moment ago and has no listener: connections are refused,
/// as they are by a stopped service. -1 when none could be found.
int ClosedLoopbackPort();

} // namespace host
