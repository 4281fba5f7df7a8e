// The demo as assistive tools read it, against the demo service on loopback: the window is named
// by the application and the page, inputs by their captions and pickers valued by their items,
// alerts are alerts, a sorted header says so, and the grid serves every row's cells, also those
// out of view. (The events that tell of changes need a platform bridge: the AT-SPI test hears
// them.)
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/SignInState.h"
#include "grid/RecordGrid.h"
#include "grid/SortKeyList.h"
#include "tests/host/DemoFixture.h"
#include "tests/service/RunningService.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"

namespace host::test {
namespace {

using demo::AppTexts;

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

class ScreenReaderTest : public DemoFixture {
protected:
    void SetUp() override
    {
        previousName_ = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Dispatch desk"));
        service_.Start();
        ASSERT_NO_FATAL_FAILURE(LaunchShown());
        Window().activateWindow();
        QApplication::setActiveWindow(&Window());
    }
    void TearDown() override
    {
        DemoFixture::TearDown();
        QCoreApplication::setApplicationName(previousName_);
    }

    demo::QueryPage* ShowQueryPage()
    {
        demo::SignInState::SignedInName = "Priya Natarajan";
        tk::Application::Current()->SetMainPage(std::make_shared<demo::QueryPage>());
        QTest::qWait(50);
        return dynamic_cast<demo::QueryPage*>(Shown());
    }
    QWidget* WidgetOf(const std::shared_ptr<tk::View>& view) { return Window().WidgetFor(*view); }
    static QAccessibleInterface* Node(QWidget* widget)
    {
        return QAccessible::queryAccessibleInterface(widget);
    }
    static void Press(Qt::Key key)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
    }

    demo::testing::RunningService service_;
    QString previousName_;
};

TEST_F(ScreenReaderTest, Issue22_TheQueryPageNamesItsInputsAndFollowsTheirChanges)
{
    auto* query = ShowQueryPage();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(
        Node(&Window())->text(QAccessible::Name), QStringLiteral("Dispatch desk \u2014 Search"))
        << "the window is named by the application and the page";

    // Every input is named by its caption; a picker's item is its value, not its name.
    auto* depot = Node(WidgetOf(query->FirstPicker()));
    EXPECT_EQ(depot->role(), QAccessible::ComboBox);
    EXPECT_EQ(depot->text(QAccessible::Name), Q(AppTexts::DepotTitle));
    EXPECT_EQ(depot->text(QAccessible::Value), Q(AppTexts::Depots[1]));
    EXPECT_EQ(
        Node(WidgetOf(query->SecondPicker()))->text(QAccessible::Name), Q(AppTexts::StateTitle));
    EXPECT_EQ(
        Node(WidgetOf(query->TextEntry()))->text(QAccessible::Name), Q(AppTexts::RoutePlaceholder));
    EXPECT_EQ(Node(WidgetOf(query->FilterSwitch()))->text(QAccessible::Name),
        Q(AppTexts::FilterOnCaption));

    // Arrowing the picker to another depot changes its value, not its name.
    WidgetOf(query->FirstPicker())->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down);
    ASSERT_EQ(query->FirstPicker()->SelectedIndex(), 2);
    EXPECT_EQ(depot->text(QAccessible::Name), Q(AppTexts::DepotTitle));
    EXPECT_EQ(depot->text(QAccessible::Value), Q(AppTexts::Depots[2]));

    // The switch's checked state follows it, and its name follows the caption.
    WidgetOf(query->FilterSwitch())->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    ASSERT_FALSE(query->FilterSwitch()->IsToggled());
    EXPECT_FALSE(Node(WidgetOf(query->FilterSwitch()))->state().checked);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Node(WidgetOf(query->FilterSwitch()))->text(QAccessible::Name)
            == Q(AppTexts::FilterOffCaption);
    }));

    // A search that finds nothing: the alert is an alert, with its title and text, and stays
    // (with the keyboard) over the results page that replaces the query page.
    query->FirstPicker()->SetSelectedIndex(1);
    QTest::keyClicks(WidgetOf(query->TextEntry()), "999");
    QTest::keyClick(WidgetOf(query->TextEntry()), Qt::Key_Return);
    auto* results = WaitForPage<demo::ResultsPage>();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Alerts().size() == 1u; }));
    auto* alert = Node(Alerts()[0]);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("MAN999"));
    EXPECT_EQ(alert->text(QAccessible::Description), Q(AppTexts::NotFoundMessage));
    EXPECT_TRUE(Alerts()[0]->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(
        Node(&Window())->text(QAccessible::Name), QStringLiteral("Dispatch desk \u2014 Results"));
    Press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Alerts().empty(); }));
    EXPECT_TRUE(Window().isAncestorOf(QApplication::focusWidget()))
        << "the keyboard is on the results page";
}

TEST_F(ScreenReaderTest, Issue22_TheGridServesRowsOutOfViewAndNamesItsSort)
{
    auto* query = ShowQueryPage();
    ASSERT_NE(query, nullptr);
    query->FilterSwitch()->SetIsToggled(false);
    QTest::keyClicks(WidgetOf(query->TextEntry()), "104");
    QTest::keyClick(WidgetOf(query->TextEntry()), Qt::Key_Return);
    auto* results = WaitForPage<demo::ResultsPage>();
    ASSERT_NE(results, nullptr);
    auto* body = Find<tk::ListView>(*results);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->ItemCount() > 0; }, 5000));
    ASSERT_GT(body->ItemCount(), body->RealisedRows().size() + 5) << "rows out of view";
    auto* renderer = dynamic_cast<tk::qt::ListViewRenderer*>(Window().RendererFor(*body));
    ASSERT_NE(renderer, nullptr);
    auto* table = Node(renderer->Widget())->tableInterface();
    ASSERT_NE(table, nullptr);

    // A row far out of view reads as its record says.
    const int last = int(body->ItemCount()) - 1;
    const tk::Value record = body->ItemAt(std::size_t(last));
    const auto* route = record.Type()->FindProperty("Text1");
    ASSERT_NE(route, nullptr);
    auto* cell = table->cellAt(last, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(
        cell->text(QAccessible::Name).toStdString(), route->Get(record.Instance()).ToString());
    EXPECT_FALSE(table->cellAt(last, 1)->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(cell->state().invisible);

    // Sorting renames the header cell.
    auto* recordGrid = dynamic_cast<grid::RecordGrid*>(body->Parent());
    ASSERT_NE(recordGrid, nullptr);
    QWidget* booked = Window().WidgetFor(*std::dynamic_pointer_cast<tk::VisualElement>(
        recordGrid->HeaderLayout()->LogicalChildren().at(2)));
    ASSERT_NE(booked, nullptr);
    const QString unsorted = Node(booked)->text(QAccessible::Name);
    booked->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    ASSERT_EQ(recordGrid->SortOrders().at(2), grid::SortOrder::Ascending);
    const QString sorted = Node(booked)->text(QAccessible::Name);
    EXPECT_NE(sorted, unsorted);
    EXPECT_TRUE(sorted.startsWith(QStringLiteral("Booked, "))) << sorted.toStdString();

    EXPECT_TRUE(sorted.endsWith(QStringLiteral("sort ascending"))) << sorted.toStdString();

    // Shift+Enter on another header adds it as the next key, as a Shift+tap does; sorted by
    // two keys, a column is still named by its title, not by its rank.
    QWidget* stop = Window().WidgetFor(*std::dynamic_pointer_cast<tk::VisualElement>(
        recordGrid->HeaderLayout()->LogicalChildren().at(0)));
    ASSERT_NE(stop, nullptr);
    stop->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stop, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(recordGrid->SortKeys()->ToText(), "2,0");
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString title = table->columnDescription(column);
        EXPECT_FALSE(title.isEmpty() || title.front().isDigit())
            << "column " << column << ": " << title.toStdString();
    }
    EXPECT_TRUE(Node(booked)->text(QAccessible::Name).startsWith(QStringLiteral("Booked, ")));
}

} // namespace
} // namespace host::test
