#include "host/Tour.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/ServiceAddress.h"
#include "app/SignInPage.h"
#include "grid/RecordGrid.h"
#include "host/PageLookup.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/views/Label.h"

namespace host {
namespace {

// Bounds of the waits: pages that need the service, and what happens within the window.
constexpr int ServiceWait = 10000;
constexpr int LocalWait = 3000;
constexpr int SettleTime = 300;

template <class Condition> bool WaitFor(Condition condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

/// The position of the column titled `title` and the header cell showing its label, if any.
std::pair<std::int32_t, tk::VisualElement*> HeaderCell(
    grid::RecordGrid& recordGrid, std::string_view title)
{
    auto columns = recordGrid.Columns();
    for (std::size_t index = 0; columns && index < columns->Count(); ++index) {
        auto column = columns->At(index);
        if (column->HeaderText() != title) {
            continue;
        }
        for (const auto& cell : recordGrid.HeaderLayout()->LogicalChildren()) {
            for (const auto& part : cell->LogicalChildren()) {
                if (part == column->HeaderLabel()) {
                    return { std::int32_t(index), dynamic_cast<tk::VisualElement*>(cell.get()) };
                }
            }
        }
    }
    return { -1, nullptr };
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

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

Tour::Tour(QString folder)
    : folder_(std::move(folder))
{
}

tk::qt::MainWindow& Tour::Window() const
{
    return dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()).Window();
}

void Tour::Fail(std::string_view step, const std::string& what)
{
    throw std::runtime_error("step " + std::string(step) + ": " + what);
}

void Tour::Save(std::string_view step, const QPixmap& picture) const
{
    QString path = QDir(folder_).filePath(Text(step) + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path, "PNG")) {
        Fail(step, "cannot write " + path.toStdString());
    }
}

QPixmap Tour::Settled() const
{
    // Layout and widget updates run in later turns of the event loop: let them land first.
    // Alerts are drawn inside the window, so the window's picture holds them.
    QTest::qWait(SettleTime);
    return Window().grab();
}

void Tour::DismissAlerts(std::string_view step)
{
    auto open = [this] {
        QList<QMessageBox*> boxes;
        for (auto* alert : Window().findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            if (alert->isVisible()) {
                boxes.append(alert);
            }
        }
        return boxes;
    };
    for (auto* alert : open()) {
        QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
    }
    if (!WaitFor([&] { return open().isEmpty(); }, LocalWait)) {
        Fail(step, "an alert did not close when its button was pressed");
    }
}

void Tour::Run()
{
    using demo::AppTexts;
    if (!QDir().mkpath(folder_)) {
        Fail(StepNames[0], "cannot create the folder " + folder_.toStdString());
    }
    auto& window = Window();
    auto button = [&](std::string_view caption) -> QPushButton* {
        for (auto* candidate : window.findChildren<QPushButton*>()) {
            if (candidate->isVisible() && candidate->text() == Text(caption)) {
                return candidate;
            }
        }
        return nullptr;
    };
    auto shownText = [&](const tk::VisualElement& view) {
        QWidget* widget = window.WidgetFor(view);
        return widget ? widget->accessibleName() : QString();
    };

    // 01: the sign-in page, nothing typed.
    auto step = StepNames[0];
    if (!QTest::qWaitForWindowExposed(&window, ServiceWait)) {
        Fail(step, "the window was not shown");
    }
    auto* signIn = PageLookup::WaitForPage<demo::SignInPage>(ServiceWait);
    auto* code
        = signIn ? qobject_cast<QLineEdit*>(window.WidgetFor(*signIn->CodeEntry())) : nullptr;
    QPushButton* signInButton = nullptr;
    if (!WaitFor(
            [&] { return (signInButton = button(AppTexts::SignInCaption)) != nullptr; }, LocalWait)
        || code == nullptr) {
        Fail(step, "the sign-in page with its code box and button did not appear");
    }
    Save(step, Settled());

    // 02: a refused code.
    step = StepNames[1];
    QTest::keyClicks(code, Text(RefusedCode));
    QTest::mouseClick(signInButton, Qt::LeftButton);
    if (!WaitFor(
            [&] { return shownText(*signIn->MessageLabel()) == Text(AppTexts::RefusedMessage); },
            ServiceWait)) {
        Fail(step, "the refusal message did not appear (is the service running?)");
    }
    Save(step, Settled());

    // 03: the accepted code leads to the query page.
    step = StepNames[2];
    code->setFocus();
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, Text(AcceptedCode));
    QTest::mouseClick(signInButton, Qt::LeftButton);
    auto* query = PageLookup::WaitForPage<demo::QueryPage>(ServiceWait);
    if (!query) {
        Fail(step,
            "the query page did not appear after signing in with " + std::string(AcceptedCode));
    }
    DismissAlerts(step);
    QLineEdit* route = nullptr;
    if (!WaitFor(
            [&] {
                return (route = qobject_cast<QLineEdit*>(window.WidgetFor(*query->TextEntry())))
                    != nullptr;
            },
            LocalWait)) {
        Fail(step, "the route box of the query page was not shown");
    }
    Save(step, Settled());

    // 04: a route typed beside the preselected depot.
    step = StepNames[3];
    QTest::mouseClick(route, Qt::LeftButton);
    QTest::keyClicks(route, Text(Route));
    if (!WaitFor([&] { return query->TextEntry()->Text() == std::string(Route); }, LocalWait)) {
        Fail(step, "the typed route did not reach the query page");
    }
    Save(step, Settled());

    // 05: search; the results page with the grid's rows.
    step = StepNames[4];
    QPushButton* search = button(AppTexts::SearchCaption);
    if (!search) {
        Fail(step, "no Search button");
    }
    QTest::mouseClick(search, Qt::LeftButton);
    auto* results = PageLookup::WaitForPage<demo::ResultsPage>(ServiceWait);
    if (!results) {
        Fail(step, "the results page did not appear");
    }
    auto* recordGrid = PageLookup::Find<grid::RecordGrid>(*results);
    if (!recordGrid) {
        Fail(step, "the results page has no grid");
    }
    auto& list = *recordGrid->RecordList();
    tk::qt::ListViewRenderer* renderer = nullptr;
    if (!WaitFor(
            [&] {
                renderer = dynamic_cast<tk::qt::ListViewRenderer*>(window.RendererFor(list));
                return renderer && list.ItemCount() > 0 && !list.RealisedRows().empty();
            },
            ServiceWait)) {
        DismissAlerts(step);
        Fail(step, "the grid shows no rows for " + std::string(Route));
    }
    DismissAlerts(step);
    Save(step, Settled());

    // 06 and 07: two taps on one header cell order the rows one way, then the other.
    const std::pair<std::string_view, grid::SortOrder> sorts[]
        = { { StepNames[5], grid::SortOrder::Ascending },
              { StepNames[6], grid::SortOrder::Descending } };
    for (const auto& [sortStep, order] : sorts) {
        auto [position, cell] = HeaderCell(*recordGrid, SortedColumn);
        QWidget* cellWidget = cell ? window.WidgetFor(*cell) : nullptr;
        if (!cellWidget) {
            Fail(sortStep, "no header cell " + std::string(SortedColumn));
        }
        QTest::mouseClick(cellWidget, Qt::LeftButton);
        if (!WaitFor(
                [&, position = position, expected = order] {
                    auto found = recordGrid->SortOrders().find(position);
                    return found != recordGrid->SortOrders().end() && found->second == expected;
                },
                LocalWait)) {
            Fail(sortStep, "the tapped column did not take the expected order");
        }
        Save(sortStep, Settled());
    }

    // 07b: Right twice reaches the Booked column; Ctrl+Right widens it by five steps.
    step = StepNames[15];
    QWidget* body = renderer->Widget();
    body->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(body, Qt::Key_Right);
    QTest::keyClick(body, Qt::Key_Right);
    auto booked = recordGrid->Columns()->At(2);
    for (int press = 0; press < 5; ++press) {
        QTest::keyClick(body, Qt::Key_Right, Qt::ControlModifier);
    }
    if (!booked->Width().IsAbsolute() || booked->Width().Value() < 160) {
        Fail(step, "Ctrl+Right did not widen the Booked column");
    }
    Save(step, Settled());

    // 07c: Shift+wheel over the rows scrolls the columns sideways under the frozen stop and
    // tracking columns.
    step = StepNames[16];
    QPointF middle(body->width() / 2.0, body->height() / 2.0);
    for (int turn = 0; turn < 3; ++turn) {
        QWheelEvent wheel(middle, body->mapToGlobal(middle), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(body, &wheel);
    }
    if (!WaitFor([&] { return recordGrid->HorizontalOffset() > 0; }, LocalWait)) {
        Fail(step, "Shift+wheel did not scroll the grid sideways");
    }
    Save(step, Settled());

    // 08: a tapped row shows its details; rows whose stop has no details show none, so the
    // next row is tried.
    step = StepNames[7];
    QWidget* viewport = renderer->Viewport();
    auto anyAlert = [&] {
        for (auto* alert : window.findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            if (alert->isVisible()) {
                return true;
            }
        }
        return false;
    };
    constexpr int rowsTried = 6;
    bool shown = false;
    for (int row = 0; row < rowsTried && !shown && std::size_t(row) < list.ItemCount(); ++row) {
        QPoint point(
            viewport->width() / 2, int((row + 0.5) * list.ActualRowHeight() - list.ScrollY()));
        QWidget* under = viewport->childAt(point);
        QWidget* target = under ? under : viewport;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(viewport, point));
        shown = WaitFor(anyAlert, ServiceWait / 2);
    }
    if (!shown) {
        Fail(step, "none of the first rows showed a details alert");
    }
    Save(step, Settled());
    DismissAlerts(step);

    // 09: a drag down from the top of the list pulls it to refresh.
    step = StepNames[8];
    QPoint from(viewport->width() / 2, 10);
    QPoint to = from;
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int move = 0; move < 6; ++move) {
        to.ry() += int(tk::qt::ListViewRenderer::PullThreshold / 4);
        QMouseEvent drag(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drag);
        QTest::qWait(20);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    if (!WaitFor([&] { return list.IsRefreshing() && renderer->RefreshIndicator()->isVisible(); },
            LocalWait)) {
        Fail(step, "pulling the list down did not start a refresh");
    }
    Save(step, Settled());

    // 10: the refresh ends by itself.
    step = StepNames[9];
    if (!WaitFor([&] { return !list.IsRefreshing(); }, 2 * LocalWait)) {
        Fail(step, "the list was still refreshing after " + std::to_string(2 * LocalWait) + " ms");
    }
    QTest::qWait(int(std::max<qint64>(0, LocalWait - sinceRelease.elapsed())) + 100);
    if (renderer->RefreshIndicator()->isVisible()) {
        Fail(step, "the refresh indicator stayed after the refresh");
    }
    Save(step, Settled());

    RunKeyboard();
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

void Tour::RunKeyboard()
{
    using demo::AppTexts;
    auto& window = Window();
    auto openAlerts = [&] {
        int open = 0;
        for (auto* alert : window.findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            open += alert->isVisible() ? 1 : 0;
        }
        return open;
    };
    auto escapeAlerts = [&](std::string_view step) {
        for (auto* alert : window.findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            if (alert->isVisible()) {
                QTest::keyClick(alert, Qt::Key_Escape);
            }
        }
        if (!WaitFor([&] { return openAlerts() == 0; }, LocalWait)) {
            Fail(step, "Escape did not close the alerts");
        }
    };
    auto* results = dynamic_cast<demo::ResultsPage*>(PageLookup::Shown());
    auto* recordGrid = results ? PageLookup::Find<grid::RecordGrid>(*results) : nullptr;
    auto step = StepNames[10];
    if (!recordGrid) {
        Fail(step, "the results page with its grid is not shown");
    }
    auto& list = *recordGrid->RecordList();
    auto* renderer = dynamic_cast<tk::qt::ListViewRenderer*>(window.RendererFor(list));

    // 11: Tab from the top reaches the header cells; Right moves to the sorted column's
    // neighbour, Enter sorts by it.
    auto [position, cell] = HeaderCell(*recordGrid, SortedColumn);
    QWidget* header = cell ? window.WidgetFor(*cell) : nullptr;
    auto chain = window.TabChain();
    if (!header || chain.empty()) {
        Fail(step, "no header cell " + std::string(SortedColumn) + " to reach with Tab");
    }
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    chain.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t presses = 0; presses < chain.size() && QApplication::focusWidget() != header;
         ++presses) {
        Press(step, Qt::Key_Tab);
    }
    if (QApplication::focusWidget() != header) {
        Fail(step, "Tab did not reach the header cell " + std::string(SortedColumn));
    }
    Press(step, Qt::Key_Right);
    Press(step, Qt::Key_Return);
    if (!WaitFor(
            [&, next = position + 1] {
                auto found = recordGrid->SortOrders().find(next);
                return found != recordGrid->SortOrders().end()
                    && found->second == grid::SortOrder::Ascending;
            },
            LocalWait)) {
        Fail(
            step, "Enter on the header cell beside " + std::string(SortedColumn) + " did not sort");
    }
    Save(step, Settled());

    // 12: Tab on to the rows; Down and Page Down move the current row and keep it in view.
    step = StepNames[11];
    for (std::size_t presses = 0;
         presses < chain.size() && QApplication::focusWidget() != renderer->Widget(); ++presses) {
        Press(step, Qt::Key_Tab);
    }
    if (QApplication::focusWidget() != renderer->Widget()) {
        Fail(step, "Tab did not reach the grid's rows");
    }
    for (int key : { Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Down }) {
        Press(step, key);
    }
    if (!list.CurrentRow() || !renderer->CurrentRowMarker()->isVisible()) {
        Fail(step, "the keys did not mark a current row");
    }
    Save(step, Settled());

    // 13: Enter opens the current row as a tap does; some stops have no details, so the next
    // rows are tried.
    step = StepNames[12];
    bool shown = false;
    for (int tries = 0; tries < 6 && !shown; ++tries) {
        Press(step, Qt::Key_Return);
        shown = WaitFor([&] { return openAlerts() > 0; }, ServiceWait / 2);
        if (!shown) {
            Press(step, Qt::Key_Down);
        }
    }
    if (!shown) {
        Fail(step, "Enter on the rows showed no details alert");
    }
    Save(step, Settled());
    escapeAlerts(step);

    // 14: Tab to "New search", Space presses it; the route typed and the focus on its box.
    step = StepNames[13];
    for (std::size_t presses = 0; presses < chain.size(); ++presses) {
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (button && button->text() == QStringLiteral("New search")) {
            break;
        }
        Press(step, Qt::Key_Tab);
    }
    Press(step, Qt::Key_Space);
    auto* query = PageLookup::WaitForPage<demo::QueryPage>(ServiceWait);
    QWidget* route = query ? window.WidgetFor(*query->TextEntry()) : nullptr;
    if (!route) {
        Fail(step, "Space on New search did not open the query page");
    }
    for (int presses = 0; presses < 6 && QApplication::focusWidget() != route; ++presses) {
        Press(step, Qt::Key_Tab);
    }
    if (QApplication::focusWidget() != route) {
        Fail(step, "Tab did not reach the route box");
    }
    QTest::keyClicks(route, Text(Route));
    Save(step, Settled());

    // 15: the service stops (its address now has no listener); Enter searches and the page
    // reports it.
    step = StepNames[14];
    const std::string address = demo::ServiceAddress::Get();
    demo::ServiceAddress::Set("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()));
    Press(step, Qt::Key_Return);
    shown = WaitFor([&] { return openAlerts() > 0; }, ServiceWait);
    demo::ServiceAddress::Set(address);
    if (!shown) {
        Fail(step, "a search without the service showed no alert");
    }
    Save(step, Settled());
    escapeAlerts(step);
}

} // namespace host
