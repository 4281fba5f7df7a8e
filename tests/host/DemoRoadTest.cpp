// The whole demo road on the Qt platform, driven as a person would, against the demo service
// on loopback: sign in (missing, refused, then a good code), compose a query, search, see the
// results and the grid, select a row and read its details, copy it, filter the rows, pull to
// refresh, sign out.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/SignInPage.h"
#include "tests/host/DemoFixture.h"
#include "tests/service/RunningService.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/qt/SpinnerWidget.h"
#include "toolkit/views/Label.h"

namespace host::test {
namespace {

using demo::AppTexts;

class DemoRoadTest : public DemoFixture {
protected:
    DemoRoadTest()
        : DemoFixture(QStringLiteral("DemoRoad"))
    {
    }
    void SetUp() override
    {
        service_.Start();
        ASSERT_NO_FATAL_FAILURE(LaunchShown());
    }

    /// Presses the button of every open alert, as the user dismisses them.
    void DismissAlerts()
    {
        for (auto* alert : Alerts()) {
            QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Alerts().empty(); }, 2000));
    }
    QString TextOf(const tk::VisualElement& view)
    {
        QWidget* widget = Window().WidgetFor(view);
        return widget ? widget->accessibleName() : QString();
    }

    /// The first label under `root` with `text`, shown or not.
    static const tk::Label* LabelWithText(const tk::Element& root, std::string_view text)
    {
        for (const auto& child : root.LogicalChildren()) {
            auto* label = dynamic_cast<const tk::Label*>(child.get());
            if (label && label->Text() == std::string(text)) {
                return label;
            }
            if (const auto* found = LabelWithText(*child, text)) {
                return found;
            }
        }
        return nullptr;
    }

    demo::testing::RunningService service_;
};

TEST_F(DemoRoadTest, SignInQuerySelectRefreshAndSignOut)
{
    // Sign in: nothing typed, a refused code, then a good one.
    auto* signIn = WaitForPage<demo::SignInPage>();
    ASSERT_NE(signIn, nullptr);
    auto* code = qobject_cast<QLineEdit*>(Window().WidgetFor(*signIn->CodeEntry()));
    ASSERT_NE(code, nullptr);
    QPushButton* signInButton = Button(AppTexts::SignInCaption);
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
    auto* body = Find<tk::ListView>(*results);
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

    // Copy: a click back on the selected row, then Ctrl+C puts it on the clipboard under a line
    // of column titles.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(viewport, firstRow));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QStringList copied = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_EQ(copied.size(), 3) << copied.join('|').toStdString();
    EXPECT_EQ(copied[0], "Stop\tTracking\tBooked\tRoute");
    EXPECT_TRUE(copied[1].contains("\tDD")) << copied[1].toStdString();
    EXPECT_TRUE(Alerts().empty()) << "clicking the selected row again opens nothing";

    // Filter: the rows narrow as the entry above them is typed into; a text no row holds
    // shows the filter's own empty text, not the empty search's.
    auto* filter = qobject_cast<QLineEdit*>(
        Window().WidgetFor(*results->FindByName<tk::VisualElement>("FilterEntry")));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->placeholderText(), "Filter these parcels");
    const std::size_t all = body->ItemCount();
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, copied[1].section('\t', 1, 1).left(4).toLower());
    EXPECT_LT(body->ItemCount(), all);
    EXPECT_GT(body->ItemCount(), 0U) << "the copied row's tracking number starts with it";
    QTest::keyClicks(filter, "no such parcel");
    EXPECT_EQ(body->ItemCount(), 0U);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* shown = nullptr;
        if (const auto* label = LabelWithText(*results, "No parcel here contains this text.")) {
            shown = Window().WidgetFor(*label);
        }
        return shown && shown->isVisible();
    })) << "the filter's empty text shows";
    QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(filter, Qt::Key_Backspace);
    EXPECT_EQ(body->ItemCount(), all);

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
