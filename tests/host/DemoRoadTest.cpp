// The whole demo road on the Qt platform, driven as a person would, against the demo service
// on loopback: sign in (missing, refused, then a good code), compose a query, search, see the
// results and the grid, select a row and read its details, pull to refresh, sign out.
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/SignInPage.h"
#include "host/AppDelegate.h"
#include "tests/service/RunningService.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/qt/SpinnerWidget.h"

namespace host::test {
namespace {

using demo::AppTexts;

class DemoRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service_.Start();
        ASSERT_TRUE(delegate_.FinishedLaunching(
            *qobject_cast<tk::qt::QtApplication*>(QCoreApplication::instance()), {}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    }
    void TearDown() override
    {
        if (auto* application = tk::Application::Current()) {
            application->SetMainPage(nullptr);
        }
        tk::Platform::Set(nullptr);
    }

    tk::qt::MainWindow& Window()
    {
        return dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()).Window();
    }
    /// The page on screen (the top of a navigation page).
    tk::Page* Shown()
    {
        auto page = tk::Application::Current()->MainPage();
        if (auto navigation = std::dynamic_pointer_cast<tk::NavigationPage>(page)) {
            return navigation->CurrentPage().get();
        }
        return page.get();
    }
    template <class PageType> PageType* WaitForPage(int milliseconds = 10000)
    {
        // Null when the page did not come in time; the caller asserts on it.
        static_cast<void>(QTest::qWaitFor(
            [&] { return dynamic_cast<PageType*>(Shown()) != nullptr; }, milliseconds));
        return dynamic_cast<PageType*>(Shown());
    }
    /// The visible push button with this caption.
    QPushButton* Button(std::string_view caption)
    {
        for (auto* button : Window().findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == QString::fromUtf8(caption)) {
                return button;
            }
        }
        return nullptr;
    }
    std::vector<QMessageBox*> Alerts()
    {
        std::vector<QMessageBox*> open;
        for (auto* box : Window().findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            if (box->isVisible()) {
                open.push_back(box);
            }
        }
        return open;
    }
    /// Presses the button of every open alert, as the user dismisses them.
    void DismissAlerts()
    {
        for (auto* alert : Alerts()) {
            QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Alerts().empty(); }, 2000));
    }
    /// Saves the window as `name`.png in the folder RGK_UI_SCREENSHOTS names, if any.
    void Snapshot(const QString& name)
    {
        if (auto folder = qEnvironmentVariable("RGK_UI_SCREENSHOTS"); !folder.isEmpty()) {
            Window().grab().save(QStringLiteral("%1/DemoRoad.%2.png").arg(folder, name));
        }
    }
    QString TextOf(const tk::VisualElement& view)
    {
        QWidget* widget = Window().WidgetFor(view);
        return widget ? widget->accessibleName() : QString();
    }
    static tk::ListView* FindList(tk::Element& root)
    {
        if (auto* list = dynamic_cast<tk::ListView*>(&root)) {
            return list;
        }
        for (const auto& child : root.LogicalChildren()) {
            if (auto* found = FindList(*child)) {
                return found;
            }
        }
        return nullptr;
    }

    demo::testing::RunningService service_;
    AppDelegate delegate_;
};

TEST_F(DemoRoadTest, SignInQuerySelectRefreshAndSignOut)
{
    // Sign in: nothing typed, a refused code, then a good one.
    auto* signIn = WaitForPage<demo::SignInPage>();
    ASSERT_NE(signIn, nullptr);
    auto* code = qobject_cast<QLineEdit*>(Window().WidgetFor(*signIn->CodeEntry()));
    ASSERT_NE(code, nullptr);
    auto* signInButton = Window().findChild<QPushButton*>();
    ASSERT_NE(signInButton, nullptr);
    QTest::mouseClick(signInButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return TextOf(*signIn->MessageLabel()) == QString::fromUtf8(AppTexts::MissingCodeMessage);
    }));
    QTest::keyClicks(code, "harbour-0000");
    QTest::mouseClick(signInButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return TextOf(*signIn->MessageLabel()) == QString::fromUtf8(AppTexts::RefusedMessage);
    }));
    Snapshot("1-sign-in-refused");
    code->clear();
    QTest::keyClicks(code, "harbour-7391");
    QTest::mouseClick(signInButton, Qt::LeftButton);

    // Query: flip the switch, choose from the pickers, search.
    auto* query = WaitForPage<demo::QueryPage>();
    ASSERT_NE(query, nullptr);
    DismissAlerts();
    bool filterWasOn = query->FilterSwitch()->IsToggled();
    QTest::mouseClick(Window().WidgetFor(*query->FilterSwitch()), Qt::LeftButton);
    EXPECT_NE(query->FilterSwitch()->IsToggled(), filterWasOn);
    auto* firstPicker = qobject_cast<QComboBox*>(Window().WidgetFor(*query->FirstPicker()));
    ASSERT_NE(firstPicker, nullptr);
    QTest::keyClick(firstPicker, Qt::Key_Down);
    EXPECT_EQ(query->FirstPicker()->SelectedIndex(), firstPicker->currentIndex());
    Snapshot("2-query");
    QPushButton* search = Button(AppTexts::SearchCaption);
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    auto* busy = qobject_cast<tk::qt::SpinnerWidget*>(Window().WidgetFor(*query->BusyIndicator()));
    if (busy && dynamic_cast<demo::QueryPage*>(Shown())) {
        EXPECT_TRUE(busy->IsSpinning()) << "the busy sign turns while the search runs";
    }

    // Results: the greeting, the first parcel, the grid's rows.
    auto* results = WaitForPage<demo::ResultsPage>();
    ASSERT_NE(results, nullptr);
    DismissAlerts();
    EXPECT_TRUE(TextOf(results->GreetingLabel()).contains("Priya Natarajan"))
        << TextOf(results->GreetingLabel()).toStdString();
    tk::ListView* body = FindList(*results);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().RendererFor(*body) != nullptr; }));
    auto* renderer = static_cast<tk::qt::ListViewRenderer*>(Window().RendererFor(*body));
    Snapshot("3-results");
    ASSERT_GT(body->ItemCount(), 0u) << "the seeded service finds parcels";
    QWidget* viewport = renderer->Viewport();
    QPoint firstRow(viewport->width() / 2, int(body->ActualRowHeight() / 2));
    QWidget* under = viewport->childAt(firstRow);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(viewport, firstRow));
    EXPECT_FALSE(body->SelectedItem().IsEmpty()) << "the tapped row is selected";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Alerts().empty(); }, 10000))
        << "selecting a row shows its details";
    EXPECT_FALSE(Alerts().front()->text().isEmpty());
    Snapshot("4-details");
    DismissAlerts();

    // Pull to refresh: the indicator shows while the list refreshes, then goes.
    QTest::keyClick(&Window(), Qt::Key_F5);
    EXPECT_TRUE(body->IsRefreshing());
    EXPECT_TRUE(renderer->RefreshIndicator()->isVisible());
    Snapshot("5-refreshing");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !body->IsRefreshing(); }, 6000));
    EXPECT_FALSE(renderer->RefreshIndicator()->isVisible());

    // Sign out: back to a new sign-in page.
    QPushButton* signOut = Button("Sign out");
    ASSERT_NE(signOut, nullptr);
    QTest::mouseClick(signOut, Qt::LeftButton);
    auto* again = WaitForPage<demo::SignInPage>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, signIn);
    EXPECT_NE(Window().WidgetFor(*again), nullptr);
}

} // namespace
} // namespace host::test
