// Tour: walks the demo's whole road on the main window through real input events (clicks,
// typing, a drag, then the keyboard alone) and saves a picture of the window after each step
// into a folder; it ends with a search while the service cannot be reached. It finds what it
// works on as a person or an assistive tool would: by the texts and names shown, the names
// assistive tools read, and the views' widgets in the platform's window.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tk {
class VisualElement;
}

namespace tk::qt {
class MainWindow;
}

namespace host {

class Tour {
public:
    /// The pictures the tour saves, in order, without the ".png".
    /// The four wide-table steps come last in the list and run after the sorts (their names
    /// sort there too).
    static constexpr std::array<std::string_view, 19> StepNames { "01-sign-in", "02-refused",
        "03-query", "04-query-filled", "05-results", "06-sorted-ascending", "07-sorted-descending",
        "08-details", "09-refreshing", "10-refreshed", "11-keys-header-sorted",
        "12-keys-current-row", "13-keys-details", "14-keys-query", "15-outage",
        "07b-resized-column", "07c-frozen-scrolled", "07d-sorted-two-keys", "07e-filtered" };
    /// A code the service refuses and one it accepts, the route typed on the query page (with
    /// the preselected depot it makes a manifest whose stops have details), and the column
    /// whose header is tapped.
    static constexpr std::string_view RefusedCode = "harbour-0000";
    static constexpr std::string_view AcceptedCode = "harbour-7391";
    static constexpr std::string_view Route = "104";
    static constexpr std::string_view SortedColumn = "Tracking";
    /// The column tapped to order the rows before SortedColumn is Shift+tapped as the second
    /// key: several parcels share a stop, so the second key orders them.
    static constexpr std::string_view FirstKeyColumn = "Stop";
    /// The filter entry of the results page, by its placeholder, and the text typed into it.
    static constexpr std::string_view FilterPlaceholder = "Filter these parcels";
    static constexpr std::string_view FilterText = "DD9";

    /// Needs the demo launched: the toolkit on the Qt platform with its main window shown.
    explicit Tour(QString folder);

    /// Called with a step's name once its picture is saved, before the next step starts.
    void OnStepSaved(std::function<void(std::string_view step)> observer);

    /// Walks the road from the sign-in page to a search without the service. Throws
    /// std::runtime_error naming the step when something does not appear in time or a picture
    /// cannot be saved.
    void Run();

private:
    // The steps, in the order Run takes them; each saves its picture.
    void SignInShown();
    void CodeRefused();
    void QueryShown();
    void RouteTyped();
    void ResultsShown();
    void SortedByTaps();
    void ColumnResized();
    void ScrolledSideways();
    void SortedByTwoKeys();
    void Filtered();
    void DetailsShown();
    void PulledToRefresh();
    void Refreshed();
    // The keyboard alone, from the results page.
    void KeysSortHeader();
    void KeysMoveCurrentRow();
    void KeysOpenDetails();
    void KeysNewQuery();
    void SearchWithoutService();

    tk::qt::MainWindow& Window() const;
    /// Saves the window, open alerts included, once pending layout has run; tells the observer.
    void Save(std::string_view step);
    /// Presses the button of every open alert.
    void DismissAlerts(std::string_view step);
    /// Presses Escape on every open alert.
    void EscapeAlerts(std::string_view step);
    /// A key pressed on whatever has the focus, as the keyboard delivers it.
    void Press(std::string_view step, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Tabs on (at most once round the window) until `target` has the focus.
    void TabTo(std::string_view step, const QWidget* target);
    /// The widget of the header cell titled `title` in the results grid, or null.
    QWidget* HeaderCellWidget(std::string_view title) const;
    /// The same, failing the step when there is none.
    QWidget* HeaderCell(std::string_view step, std::string_view title) const;
    [[noreturn]] static void Fail(std::string_view step, const std::string& what);

    QString folder_;
    std::function<void(std::string_view)> stepSaved_;
    // What one step finds and later steps use.
    QPointer<QLineEdit> code_;
    QPointer<QPushButton> signInButton_;
    QPointer<QLineEdit> route_;
    /// The results page's grid, by its name in the page.
    tk::VisualElement* grid_ = nullptr;
    /// The grid's rows (what assistive tools read as a table) and their scrolled area.
    QPointer<QWidget> rows_;
    QPointer<QWidget> viewport_;
    /// When the pull-to-refresh drag was let go.
    std::chrono::steady_clock::time_point released_;
};

/// A loopback port that was free a moment ago and has no listener: connections are refused,
/// as they are by a stopped service. -1 when none could be found.
int ClosedLoopbackPort();

} // namespace host
