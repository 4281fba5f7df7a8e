// The main window and its alerts as a keyboard user meets them: an alert is modal over the whole
// window and outlives the page that showed it, Enter presses a focused button, and the window's
// title names the application and the page. (That the window takes the keyboard when shown
// needs a real display: the offscreen one activates every window; the AT-SPI test covers it.)
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <thread>

#include "tests/toolkit/qt/UiFixture.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/qt/AlertBox.h"
#include "toolkit/qt/BusyOverlay.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/StackLayout.h"

namespace tk::qt::test {
namespace {

/// A page of an entry and a button that counts its clicks.
struct FormPage {
    FormPage(const std::string& title)
    {
        page->SetTitle(title);
        auto stack = std::make_shared<StackLayout>();
        stack->Children().Add(Value(entry));
        button->SetText("Go");
        button->Clicked.Add([this](Object&, const EventArgs&) { ++clicks; });
        stack->Children().Add(Value(button));
        page->SetContent(stack);
    }
    std::shared_ptr<ContentPage> page = std::make_shared<ContentPage>();
    std::shared_ptr<Entry> entry = std::make_shared<Entry>();
    std::shared_ptr<Button> button = std::make_shared<Button>();
    int clicks = 0;
};

class WindowKeyboardTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    /// A key as the keyboard delivers it: to whatever has the focus.
    static void Press(Qt::Key key)
    {
        ASSERT_NE(Focused(), nullptr) << "nothing has the focus";
        QTest::keyClick(Focused(), key);
    }
    bool InAlert(const QWidget* widget) const
    {
        for (auto* alert : Alerts()) {
            if (alert->isAncestorOf(widget)) {
                return true;
            }
        }
        return false;
    }
    /// The widget a click at the centre of `widget` would land on.
    QWidget* UnderCentreOf(QWidget* widget) const
    {
        return Window().childAt(widget->mapTo(&Window(), widget->rect().center()));
    }
};

TEST_F(WindowKeyboardTest, Issue22_AnAlertHoldsTheKeyboardAndOutlivesThePageThatShowedIt)
{
    FormPage first("First");
    Window().SetRoot(first.page);
    QWidget* entry = Window().WidgetFor(*first.entry);
    ASSERT_EQ(Focused(), entry);

    Qt().ShowAlert("Not found", "No parcels match this search.", "OK");
    ASSERT_EQ(Alerts().size(), 1u);
    ASSERT_TRUE(InAlert(Focused()));
    // Tab, Shift+Tab and typing stay inside the alert; nothing behind it is pressed.
    for (Qt::Key key : { Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_X }) {
        Press(key);
        EXPECT_TRUE(InAlert(Focused())) << "after key " << key;
    }
    EXPECT_EQ(static_cast<QLineEdit*>(entry)->text(), "");
    QWidget* button = Window().WidgetFor(*first.button);
    EXPECT_NE(UnderCentreOf(button), button) << "the page behind takes no clicks";

    // The page that showed the alert is replaced: the alert stays above and keeps the keyboard.
    FormPage second("Second");
    Window().SetRoot(second.page);
    QTest::qWait(20);
    ASSERT_EQ(Alerts().size(), 1u);
    QAbstractButton* ok = Alerts()[0]->buttons().at(0);
    EXPECT_EQ(UnderCentreOf(ok), ok) << "the new page does not cover the alert";
    EXPECT_TRUE(InAlert(Focused()));
    Press(Qt::Key_Return);
    EXPECT_EQ(second.clicks, 0) << "Enter went to the alert, not the page";
    ASSERT_TRUE(WaitFor([&] { return Alerts().empty(); }));
    EXPECT_EQ(Focused(), Window().WidgetFor(*second.entry)) << "the page shown now has the keys";
}

TEST_F(WindowKeyboardTest, Issue22_AlertsOverAlertsKeepTheirOrderWhenAPageIsShown)
{
    FormPage first("First");
    Window().SetRoot(first.page);
    Qt().ShowAlert("Below", "one", "OK");
    Qt().ShowAlert("Above", "two", "OK");
    FormPage second("Second");
    Window().SetRoot(second.page);
    QTest::qWait(20);
    ASSERT_EQ(Alerts().size(), 2u);
    auto* above = AlertBox::Current(Window());
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->windowTitle(), "Above");
    EXPECT_TRUE(above->isAncestorOf(UnderCentreOf(above)) || UnderCentreOf(above) == above);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return Alerts().size() == 1u; }));
    EXPECT_TRUE(InAlert(Focused()));
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return Alerts().empty(); }));
    EXPECT_EQ(Focused(), Window().WidgetFor(*second.entry));
}

TEST_F(WindowKeyboardTest, Issue22_EnterAndSpacePressAFocusedButton)
{
    FormPage form("Form");
    Window().SetRoot(form.page);
    QWidget* button = Window().WidgetFor(*form.button);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Focused(), button);
    Press(Qt::Key_Return);
    EXPECT_EQ(form.clicks, 1) << "Return";
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.clicks, 2) << "Enter on the keypad";
    Press(Qt::Key_Space);
    EXPECT_EQ(form.clicks, 3) << "Space";
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(form.clicks, 3) << "a chord is not a press";
    form.button->SetIsEnabled(false);
    ASSERT_TRUE(WaitFor([&] { return !button->isEnabled(); }));
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(form.clicks, 3) << "a disabled button";
}

TEST_F(WindowKeyboardTest, Issue21_TheTitleNamesTheApplicationThenThePage)
{
    const QString previous = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Dispatch desk"));
    FormPage form("Results");
    Window().SetRoot(form.page);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Dispatch desk \u2014 Results"));
    form.page->SetTitle("Query");
    ASSERT_TRUE(WaitFor([&] { return Window().windowTitle().endsWith(QStringLiteral("Query")); }));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Dispatch desk \u2014 Query"));
    form.page->SetTitle("");
    ASSERT_TRUE(WaitFor([&] { return Window().windowTitle() == QStringLiteral("Dispatch desk"); }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Window())->text(QAccessible::Name),
        QStringLiteral("Dispatch desk"));
    QGuiApplication::setApplicationDisplayName(previous);
}

TEST(WindowSizeTest, Issue21_ADesktopWindowTakesTheSizeAProgramSets)
{
    const QSize previous = MainWindow::DesktopSize();
    EXPECT_EQ(QtPlatform(TargetIdiom::Desktop).Window().size(), QSize(1024, 768));
    MainWindow::SetDesktopSize(QSize(900, 600));
    EXPECT_EQ(QtPlatform(TargetIdiom::Desktop).Window().size(), QSize(900, 600));
    EXPECT_EQ(
        QtPlatform(TargetIdiom::Phone).Window().size(), QtPlatform::WindowSize(TargetIdiom::Phone));
    MainWindow::SetDesktopSize(previous);
}

TEST_F(WindowKeyboardTest, Issue20_APixelSizedFontGivesTheAlertTitleNoFontWarning)
{
    static QStringList warnings;
    warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    // The window's font reaches the alert, as the fonts of views sized in pixels do.
    QFont pixelSized = Window().font();
    pixelSized.setPixelSize(15);
    Window().setFont(pixelSized);
    Qt().ShowAlert("Stop notes", "Gate locked", "OK");
    ASSERT_EQ(Alerts().size(), 1u);
    Alerts()[0]->grab();
    qInstallMessageHandler(previous);
    ASSERT_EQ(Alerts()[0]->font().pixelSize(), 15);
    EXPECT_TRUE(warnings.filter(QStringLiteral("Point size")).isEmpty())
        << warnings.join('\n').toStdString();
    // The room kept for the title follows the enlarged title font.
    EXPECT_GT(Alerts()[0]->contentsMargins().top(), QFontMetrics(pixelSized).height() + 20);
}

TEST_F(WindowKeyboardTest, Issue22_AlertsAndTheWaitAsAssistiveToolsSeeThem)
{
    Qt().ShowAlert("Search failed", "The service did not answer.", "OK");
    ASSERT_EQ(Alerts().size(), 1u);
    auto* alert = QAccessible::queryAccessibleInterface(Alerts()[0]);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "Search failed");
    EXPECT_EQ(alert->text(QAccessible::Description), "The service did not answer.");
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return Alerts().empty(); }));

    // The window is busy while the busy sign shows, which names the wait.
    auto* window = QAccessible::queryAccessibleInterface(&Window());
    bool busyInside = false;
    QTimer probe;
    QObject::connect(
        &probe, &QTimer::timeout, [&] { busyInside = busyInside || window->state().busy; });
    probe.start(20);
    Qt().WaitFor([] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
    probe.stop();
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(window->state().busy);
    auto* sign = QAccessible::queryAccessibleInterface(&Qt().Busy());
    EXPECT_EQ(sign->text(QAccessible::Name), QString::fromUtf8(BusyOverlay::Caption));
}

} // namespace
} // namespace tk::qt::test
