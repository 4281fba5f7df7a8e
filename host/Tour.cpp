// Tour
//
// Index of this file:
// [SECTION] Waits and lookups: what the steps read off the window and the view tree
// [SECTION] A closed port
// [SECTION] The walk: Run, saving pictures, alerts, keys
// [SECTION] Signing in and the query (01 to 04)
// [SECTION] The results by mouse (05 to 07e)
// [SECTION] Details and refresh (08 to 10)
// [SECTION] The keyboard alone (11 to 15)

#include "host/Tour.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/ServiceAddress.h"
#include "app/SignInPage.h"
#include "host/PageLookup.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/views/Label.h"

namespace host {
namespace {

// [SECTION] Waits and lookups: what the steps read off the window and the view tree

// Bounds of the waits: pages that need the service, and what happens within the window.
constexpr int ServiceWait = 10000;
constexpr int LocalWait = 3000;
constexpr int SettleTime = 300;
/// How many rows are tried for one that has details to show.
constexpr int RowsTried = 6;

template <class Condition> bool WaitFor(Condition condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// The name assistive tools read for the widget.
QString AccessibleName(const QWidget* widget)
{
    auto* face
        = widget ? QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget)) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

/// A header cell's name as assistive tools read it: its title, the key's rank when several
/// columns order the rows, and "sort ascending" or "sort descending".
bool ShowsOrder(const QWidget* cell, std::string_view order, int rank = 0)
{
    QStringList parts = AccessibleName(cell).split(QStringLiteral(", "));
    bool ranked = std::any_of(parts.begin(), parts.end(), [](const QString& part) {
        bool number = false;
        static_cast<void>(part.toInt(&number));
        return number;
    });
    return parts.contains(QStringLiteral("sort ") + Text(order))
        && (rank == 0 ? !ranked : parts.contains(QString::number(rank)));
}

/// The rows as assistive tools read them: a table with a row per record shown.
QAccessibleTableInterface* Table(QWidget* rows)
{
    auto* face = rows ? QAccessible::queryAccessibleInterface(rows) : nullptr;
    return face ? face->tableInterface() : nullptr;
}

int RowCount(QWidget* rows)
{
    auto* table = Table(rows);
    return table ? table->rowCount() : 0;
}

/// Whether every row in view has `text` in one of its cells, whatever the case, and some row
/// is in view.
bool RowsInViewContain(QWidget* rows, std::string_view text)
{
    auto* table = Table(rows);
    int seen = 0;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        bool inView = false;
        bool holds = false;
        for (int column = 0; column < table->columnCount(); ++column) {
            auto* cell = table->cellAt(row, column);
            if (cell != nullptr && !cell->state().invisible) {
                inView = true;
                holds = holds
                    || cell->text(QAccessible::Name).contains(Text(text), Qt::CaseInsensitive);
            }
        }
        if (inView && !holds) {
            return false;
        }
        seen += inView ? 1 : 0;
    }
    return seen > 0;
}

/// The first shown label under `root`, in the tree's order, whose text is `text`.
const tk::Label* LabelWithText(const tk::Element& root, std::string_view text)
{
    for (const auto& child : root.LogicalChildren()) {
        auto* label = dynamic_cast<const tk::Label*>(child.get());
        if (label && label->IsVisible() && label->Text() == std::string(text)) {
            return label;
        }
        if (const auto* found = LabelWithText(*child, text)) {
            return found;
        }
    }
    return nullptr;
}

QList<QMessageBox*> OpenAlerts(const QWidget& window)
{
    QList<QMessageBox*> open;
    for (auto* alert : window.findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
        if (alert->isVisible()) {
            open.append(alert);
        }
    }
    return open;
}

QPushButton* ShownButton(const QWidget& window, std::string_view caption)
{
    for (auto* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->isVisible() && candidate->text() == Text(caption)) {
            return candidate;
        }
    }
    return nullptr;
}

/// A widget under `parent` by the name the platform gives it ("tkRefreshIndicator", ...).
bool ChildShown(const QWidget* parent, const char* name)
{
    auto* child = parent ? parent->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    return child && child->isVisible();
}

/// Whether some of the widget shows, its parents' clipping counted.
bool InView(const QWidget* widget)
{
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

} // namespace

// [SECTION] A closed port

int ClosedLoopbackPort()
{
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (socket >= 0) {
        ::close(socket);
    }
    return port;
}

// [SECTION] The walk: Run, saving pictures, alerts, keys

Tour::Tour(QString folder)
    : folder_(std::move(folder))
{
}

void Tour::OnStepSaved(std::function<void(std::string_view step)> observer)
{
    stepSaved_ = std::move(observer);
}

void Tour::Run()
{
    if (!QDir().mkpath(folder_)) {
        Fail(StepNames[0], "cannot create the folder " + folder_.toStdString());
    }
    SignInShown();
    CodeRefused();
    QueryShown();
    RouteTyped();
    ResultsShown();
    SortedByTaps();
    ColumnResized();
    ScrolledSideways();
    SortedByTwoKeys();
    Filtered();
    DetailsShown();
    PulledToRefresh();
    Refreshed();
    KeysSortHeader();
    KeysMoveCurrentRow();
    KeysOpenDetails();
    KeysNewQuery();
    SearchWithoutService();
}

tk::qt::MainWindow& Tour::Window() const
{
    return dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()).Window();
}

void Tour::Fail(std::string_view step, const std::string& what)
{
    throw std::runtime_error("step " + std::string(step) + ": " + what);
}

void Tour::Save(std::string_view step)
{
    // Layout and widget updates run in later turns of the event loop: let them land first.
    // Alerts are drawn inside the window, so the window's picture holds them.
    QTest::qWait(SettleTime);
    QPixmap picture = Window().grab();
    QString path = QDir(folder_).filePath(Text(step) + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path, "PNG")) {
        Fail(step, "cannot write " + path.toStdString());
    }
    if (stepSaved_) {
        stepSaved_(step);
    }
}

void Tour::DismissAlerts(std::string_view step)
{
    for (auto* alert : OpenAlerts(Window())) {
        QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
    }
    if (!WaitFor([&] { return OpenAlerts(Window()).isEmpty(); }, LocalWait)) {
        Fail(step, "an alert did not close when its button was pressed");
    }
}

void Tour::EscapeAlerts(std::string_view step)
{
    for (auto* alert : OpenAlerts(Window())) {
        QTest::keyClick(alert, Qt::Key_Escape);
    }
    if (!WaitFor([&] { return OpenAlerts(Window()).isEmpty(); }, LocalWait)) {
        Fail(step, "Escape did not close the alerts");
    }
}

void Tour::Press(std::string_view step, int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the active window, as a person's do once they have clicked into it.
    if (!Window().isActiveWindow()) {
        Window().activateWindow();
        QApplication::setActiveWindow(&Window());
    }
    QWidget* focused = QApplication::focusWidget();
    if (!focused) {
        Fail(step, "nothing has the keyboard focus");
    }
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

void Tour::TabTo(std::string_view step, const QWidget* target)
{
    auto chain = Window().TabChain();
    for (std::size_t presses = 0; presses < chain.size() && QApplication::focusWidget() != target;
         ++presses) {
        Press(step, Qt::Key_Tab);
    }
}

QWidget* Tour::HeaderCellWidget(std::string_view title) const
{
    // The header comes first in the grid's tree, so the first label with the title is its.
    const auto* label = grid_ ? LabelWithText(*grid_, title) : nullptr;
    const auto* cell = label ? dynamic_cast<const tk::VisualElement*>(label->Parent()) : nullptr;
    return cell ? Window().WidgetFor(*cell) : nullptr;
}

QWidget* Tour::HeaderCell(std::string_view step, std::string_view title) const
{
    QWidget* widget = HeaderCellWidget(title);
    if (!widget) {
        Fail(step, "no header cell " + std::string(title));
    }
    return widget;
}

// [SECTION] Signing in and the query (01 to 04)

void Tour::SignInShown()
{
    auto step = StepNames[0];
    if (!QTest::qWaitForWindowExposed(&Window(), ServiceWait)) {
        Fail(step, "the window was not shown");
    }
    auto* signIn = PageLookup::WaitForPage<demo::SignInPage>(ServiceWait);
    code_ = signIn ? qobject_cast<QLineEdit*>(Window().WidgetFor(*signIn->CodeEntry())) : nullptr;
    if (!WaitFor(
            [&] {
                signInButton_ = ShownButton(Window(), demo::AppTexts::SignInCaption);
                return signInButton_ != nullptr;
            },
            LocalWait)
        || code_ == nullptr) {
        Fail(step, "the sign-in page with its code box and button did not appear");
    }
    Save(step);
}

void Tour::CodeRefused()
{
    auto step = StepNames[1];
    auto* signIn = dynamic_cast<demo::SignInPage*>(PageLookup::Shown());
    QTest::keyClicks(code_, Text(RefusedCode));
    QTest::mouseClick(signInButton_, Qt::LeftButton);
    QWidget* message = signIn ? Window().WidgetFor(*signIn->MessageLabel()) : nullptr;
    if (!WaitFor([&] { return AccessibleName(message) == Text(demo::AppTexts::RefusedMessage); },
            ServiceWait)) {
        Fail(step, "the refusal message did not appear (is the service running?)");
    }
    Save(step);
}

void Tour::QueryShown()
{
    auto step = StepNames[2];
    code_->setFocus();
    QTest::keyClick(code_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code_, Qt::Key_Backspace);
    QTest::keyClicks(code_, Text(AcceptedCode));
    QTest::mouseClick(signInButton_, Qt::LeftButton);
    auto* query = PageLookup::WaitForPage<demo::QueryPage>(ServiceWait);
    if (!query) {
        Fail(step,
            "the query page did not appear after signing in with " + std::string(AcceptedCode));
    }
    DismissAlerts(step);
    if (!WaitFor(
            [&] {
                route_ = qobject_cast<QLineEdit*>(Window().WidgetFor(*query->TextEntry()));
                return route_ != nullptr;
            },
            LocalWait)) {
        Fail(step, "the route box of the query page was not shown");
    }
    Save(step);
}

void Tour::RouteTyped()
{
    auto step = StepNames[3];
    QTest::mouseClick(route_, Qt::LeftButton);
    QTest::keyClicks(route_, Text(Route));
    if (!WaitFor([&] { return route_->text() == Text(Route); }, LocalWait)) {
        Fail(step, "the typed route did not reach the route box");
    }
    Save(step);
}

// [SECTION] The results by mouse (05 to 07e)

void Tour::ResultsShown()
{
    auto step = StepNames[4];
    QPushButton* search = ShownButton(Window(), demo::AppTexts::SearchCaption);
    if (!search) {
        Fail(step, "no Search button");
    }
    QTest::mouseClick(search, Qt::LeftButton);
    auto* results = PageLookup::WaitForPage<demo::ResultsPage>(ServiceWait);
    grid_ = results ? results->FindByName<tk::VisualElement>("ConsignmentGrid") : nullptr;
    auto* list = grid_ ? PageLookup::Find<tk::ListView>(*grid_) : nullptr;
    if (!list) {
        Fail(step, "the results page with its grid did not appear");
    }
    if (!WaitFor(
            [&] {
                rows_ = Window().WidgetFor(*list);
                auto* table = Table(rows_);
                return table && table->rowCount() > 0 && table->cellAt(0, 0) != nullptr;
            },
            ServiceWait)) {
        DismissAlerts(step);
        Fail(step, "the grid shows no rows for " + std::string(Route));
    }
    viewport_ = rows_->findChild<QWidget*>(QStringLiteral("tkListViewport"));
    if (!viewport_) {
        Fail(step, "the grid's rows have no scrolled area");
    }
    DismissAlerts(step);
    Save(step);
}

void Tour::SortedByTaps()
{
    // Two taps on one header cell order the rows one way, then the other.
    const std::pair<std::string_view, std::string_view> taps[]
        = { { StepNames[5], "ascending" }, { StepNames[6], "descending" } };
    for (const auto& tap : taps) {
        const auto step = tap.first;
        const auto order = tap.second;
        QTest::mouseClick(HeaderCell(step, SortedColumn), Qt::LeftButton);
        if (!WaitFor(
                [&] { return ShowsOrder(HeaderCell(step, SortedColumn), order); }, LocalWait)) {
            Fail(step, "the tapped column does not read as sorted " + std::string(order));
        }
        Save(step);
    }
}

void Tour::ColumnResized()
{
    // Right twice reaches the Booked column; Ctrl+Right widens it by five steps.
    auto step = StepNames[15];
    constexpr std::string_view resized = "Booked";
    int before = HeaderCell(step, resized)->width();
    rows_->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(rows_, Qt::Key_Right);
    QTest::keyClick(rows_, Qt::Key_Right);
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(rows_, Qt::Key_Right, Qt::ControlModifier);
    }
    if (!WaitFor([&] { return HeaderCell(step, resized)->width() > before; }, LocalWait)) {
        Fail(step, "Ctrl+Right did not widen the Booked column");
    }
    Save(step);
}

void Tour::ScrolledSideways()
{
    // Shift+wheel over the rows scrolls the columns sideways under the frozen stop and
    // tracking columns, and the route column, out of view until then, comes into it.
    auto step = StepNames[16];
    constexpr std::string_view uncovered = "Route";
    if (InView(HeaderCellWidget(uncovered))) {
        Fail(step, "the Route column is in view before scrolling");
    }
    QPointF middle(rows_->width() / 2.0, rows_->height() / 2.0);
    for (int turn = 0; turn < 3; ++turn) {
        QWheelEvent wheel(middle, rows_->mapToGlobal(middle), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows_, &wheel);
    }
    if (!WaitFor([&] { return InView(HeaderCellWidget(uncovered)); }, LocalWait)) {
        Fail(step, "Shift+wheel did not scroll the grid sideways");
    }
    Save(step);
}

void Tour::SortedByTwoKeys()
{
    // A tap orders the rows by stop; Shift+tap adds the tracking number as the second key, which
    // orders the parcels of one stop. Each header shows its key's rank.
    auto step = StepNames[17];
    QTest::mouseClick(HeaderCell(step, FirstKeyColumn), Qt::LeftButton);
    if (!WaitFor(
            [&] { return ShowsOrder(HeaderCell(step, FirstKeyColumn), "ascending"); }, LocalWait)) {
        Fail(step, "a tap on " + std::string(FirstKeyColumn) + " did not order the rows by it");
    }
    QTest::mouseClick(HeaderCell(step, SortedColumn), Qt::LeftButton, Qt::ShiftModifier);
    if (!WaitFor(
            [&] {
                return ShowsOrder(HeaderCell(step, FirstKeyColumn), "ascending", 1)
                    && ShowsOrder(HeaderCell(step, SortedColumn), "ascending", 2);
            },
            LocalWait)) {
        Fail(step,
            "Shift+tap on " + std::string(SortedColumn) + " did not add it as the second key");
    }
    Save(step);
}

void Tour::Filtered()
{
    // Typing in the entry above the grid leaves the rows whose texts hold what was typed;
    // emptying it again brings the others back for the next steps.
    auto step = StepNames[18];
    QLineEdit* entry = nullptr;
    for (auto* candidate : Window().findChildren<QLineEdit*>()) {
        if (candidate->isVisible() && candidate->placeholderText() == Text(FilterPlaceholder)) {
            entry = candidate;
        }
    }
    if (!entry) {
        Fail(step, "no entry reading \"" + std::string(FilterPlaceholder) + "\"");
    }
    const int all = RowCount(rows_);
    QTest::mouseClick(entry, Qt::LeftButton);
    QTest::keyClicks(entry, Text(FilterText));
    if (!WaitFor(
            [&] {
                int shown = RowCount(rows_);
                return shown > 0 && shown < all && RowsInViewContain(rows_, FilterText);
            },
            LocalWait)) {
        Fail(step, "typing " + std::string(FilterText) + " did not leave only rows holding it");
    }
    Save(step);
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_Backspace);
    if (!WaitFor([&] { return RowCount(rows_) == all; }, LocalWait)) {
        Fail(step, "emptying the filter did not bring every row back");
    }
}

// [SECTION] Details and refresh (08 to 10)

void Tour::DetailsShown()
{
    // A tapped row shows its details; rows whose stop has no details show none, so the next
    // row is tried.
    auto step = StepNames[7];
    auto* table = Table(rows_);
    bool shown = false;
    for (int row = 0; table && row < RowsTried && row < table->rowCount() && !shown; ++row) {
        auto* cell = table->cellAt(row, 0);
        if (!cell || cell->state().invisible) {
            continue;
        }
        QPoint point = viewport_->mapFromGlobal(cell->rect().center());
        QWidget* under = viewport_->childAt(point);
        QWidget* target = under ? under : viewport_.data();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(viewport_, point));
        shown = WaitFor([&] { return !OpenAlerts(Window()).isEmpty(); }, ServiceWait / 2);
    }
    if (!shown) {
        Fail(step, "none of the first rows showed a details alert");
    }
    Save(step);
    DismissAlerts(step);
}

void Tour::PulledToRefresh()
{
    // A drag of 90 px down from the top of the list, past its pull distance, pulls it to
    // refresh.
    auto step = StepNames[8];
    constexpr int moves = 6;
    constexpr int stepLength = 15;
    QPoint from(viewport_->width() / 2, 10);
    QPoint to = from;
    QTest::mousePress(viewport_, Qt::LeftButton, {}, from);
    for (int move = 0; move < moves; ++move) {
        to.ry() += stepLength;
        QMouseEvent drag(QEvent::MouseMove, to, viewport_->mapToGlobal(to), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport_, &drag);
        QTest::qWait(20);
    }
    QTest::mouseRelease(viewport_, Qt::LeftButton, {}, to);
    released_ = std::chrono::steady_clock::now();
    if (!WaitFor([&] { return ChildShown(rows_, "tkRefreshIndicator"); }, LocalWait)) {
        Fail(step, "pulling the list down did not start a refresh");
    }
    Save(step);
}

void Tour::Refreshed()
{
    // The refresh ends by itself.
    auto step = StepNames[9];
    if (!WaitFor([&] { return !ChildShown(rows_, "tkRefreshIndicator"); }, 2 * LocalWait)) {
        Fail(step, "the list was still refreshing after " + std::to_string(2 * LocalWait) + " ms");
    }
    auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - released_);
    QTest::qWait(int(std::max<qint64>(0, LocalWait - since.count())) + 100);
    if (ChildShown(rows_, "tkRefreshIndicator")) {
        Fail(step, "the refresh indicator came back after the refresh");
    }
    Save(step);
}

// [SECTION] The keyboard alone (11 to 15)

void Tour::KeysSortHeader()
{
    // Tab from the top reaches the header cells; Right moves to the sorted column's
    // neighbour, Enter sorts by it alone.
    auto step = StepNames[10];
    QWidget* header = HeaderCell(step, SortedColumn);
    auto chain = Window().TabChain();
    if (chain.empty()) {
        Fail(step, "nothing in the window takes the focus");
    }
    Window().activateWindow();
    QApplication::setActiveWindow(&Window());
    chain.front()->setFocus(Qt::TabFocusReason);
    TabTo(step, header);
    if (QApplication::focusWidget() != header) {
        Fail(step, "Tab did not reach the header cell " + std::string(SortedColumn));
    }
    Press(step, Qt::Key_Right);
    QWidget* beside = QApplication::focusWidget();
    Press(step, Qt::Key_Return);
    if (!WaitFor([&] { return beside != header && ShowsOrder(beside, "ascending"); }, LocalWait)) {
        Fail(
            step, "Enter on the header cell beside " + std::string(SortedColumn) + " did not sort");
    }
    Save(step);
}

void Tour::KeysMoveCurrentRow()
{
    // Tab on to the rows; Down and Page Down move the current row and keep it in view.
    auto step = StepNames[11];
    TabTo(step, rows_);
    if (QApplication::focusWidget() != rows_) {
        Fail(step, "Tab did not reach the grid's rows");
    }
    for (int key : { Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Down }) {
        Press(step, key);
    }
    if (!ChildShown(rows_, "tkCurrentRow")) {
        Fail(step, "the keys did not mark a current row");
    }
    Save(step);
}

void Tour::KeysOpenDetails()
{
    // Enter opens the current row as a tap does; some stops have no details, so the next rows
    // are tried.
    auto step = StepNames[12];
    bool shown = false;
    for (int tries = 0; tries < RowsTried && !shown; ++tries) {
        Press(step, Qt::Key_Return);
        shown = WaitFor([&] { return !OpenAlerts(Window()).isEmpty(); }, ServiceWait / 2);
        if (!shown) {
            Press(step, Qt::Key_Down);
        }
    }
    if (!shown) {
        Fail(step, "Enter on the rows showed no details alert");
    }
    Save(step);
    EscapeAlerts(step);
}

void Tour::KeysNewQuery()
{
    // Tab to "New search", Space presses it; the route typed and the focus on its box.
    auto step = StepNames[13];
    TabTo(step, ShownButton(Window(), "New search"));
    Press(step, Qt::Key_Space);
    auto* query = PageLookup::WaitForPage<demo::QueryPage>(ServiceWait);
    route_ = query ? qobject_cast<QLineEdit*>(Window().WidgetFor(*query->TextEntry())) : nullptr;
    grid_ = nullptr;
    if (!route_) {
        Fail(step, "Space on New search did not open the query page");
    }
    TabTo(step, route_);
    if (QApplication::focusWidget() != route_) {
        Fail(step, "Tab did not reach the route box");
    }
    QTest::keyClicks(route_, Text(Route));
    Save(step);
}

void Tour::SearchWithoutService()
{
    // The service stops (its address now has no listener); Enter searches and the page
    // reports it.
    auto step = StepNames[14];
    const std::string address = demo::ServiceAddress::Get();
    demo::ServiceAddress::Set("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()));
    Press(step, Qt::Key_Return);
    bool shown = WaitFor([&] { return !OpenAlerts(Window()).isEmpty(); }, ServiceWait);
    demo::ServiceAddress::Set(address);
    if (!shown) {
        Fail(step, "a search without the service showed no alert");
    }
    Save(step);
    EscapeAlerts(step);
}

} // namespace host
