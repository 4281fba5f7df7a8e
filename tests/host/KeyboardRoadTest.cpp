// The demo road with the keyboard only, against the demo service on loopback: Enter signs in
// and searches, Tab walks the controls in reading order, Space flips the switch, the header
// cells sort with Enter and Space, the grid moves its current row with the arrow, page and
// Home/End keys and opens the details with Enter. And the same screens as assistive tools read
// them: every control with a role and a name, the grid as a table whose current row is announced.
#include <functional>

#include <QAccessible>
#include <QApplication>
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
#include "grid/RecordGrid.h"
#include "tests/host/DemoFixture.h"
#include "tests/service/RunningService.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/FocusRing.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"

namespace host::test {
namespace {

using demo::AppTexts;

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// What assistive tools see: every interface under the window with its role and name.
struct Node {
    QAccessible::Role Role;
    QString Name;
    QAccessibleInterface* Interface;
    QAccessible::Role ParentRole;
};

void Collect(QAccessibleInterface* node, std::vector<Node>& into, int depth = 0,
    QAccessible::Role parentRole = QAccessible::NoRole)
{
    // Bounded: a table reports only the cells of the rows it shows.
    if (!node || depth > 40) {
        return;
    }
    into.push_back({ node->role(), node->text(QAccessible::Name), node, parentRole });
    for (int i = 0, count = node->childCount(); i < count; ++i) {
        Collect(node->child(i), into, depth + 1, node->role());
    }
}

class KeyboardRoadTest : public DemoFixture {
protected:
    void SetUp() override
    {
        service_.Start();
        ASSERT_NO_FATAL_FAILURE(LaunchShown());
        Window().activateWindow();
        QApplication::setActiveWindow(&Window());
    }

    /// The page, once it is on screen and has had a moment to place the focus.
    template <class PageType> PageType* WaitForPage(int milliseconds = 10000)
    {
        static_cast<void>(DemoFixture::WaitForPage<PageType>(milliseconds));
        QTest::qWait(50);
        return dynamic_cast<PageType*>(Shown());
    }
    /// Closes every open alert with Escape, as a keyboard user does.
    void EscapeAlerts()
    {
        for (auto* alert : Alerts()) {
            QTest::keyClick(alert, Qt::Key_Escape);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Alerts().empty(); }, 2000));
    }
    QWidget* Focused() { return QApplication::focusWidget(); }
    /// A key pressed on whatever has the focus, as the keyboard delivers it.
    void Press(int key)
    {
        QWidget* target = Focused();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QTest::keyClick(target, Qt::Key(key));
    }
    QWidget* WidgetOf(const std::shared_ptr<tk::View>& view) { return Window().WidgetFor(*view); }
    std::vector<Node> Tree()
    {
        std::vector<Node> nodes;
        Collect(QAccessible::queryAccessibleInterface(&Window()), nodes);
        return nodes;
    }
    static bool Has(const std::vector<Node>& nodes, QAccessible::Role role, const QString& name)
    {
        return std::any_of(nodes.begin(), nodes.end(),
            [&](const Node& node) { return node.Role == role && node.Name == name; });
    }

    demo::testing::RunningService service_;
};

TEST_F(KeyboardRoadTest, Issue11_TheWholeRoadWithKeysOnly)
{
    // Sign in: the code box has the focus when the page opens; Enter signs in.
    auto* signIn = WaitForPage<demo::SignInPage>();
    ASSERT_NE(signIn, nullptr);
    ASSERT_EQ(Focused(), WidgetOf(signIn->CodeEntry()));
    EXPECT_EQ(Window().Ring().Target(), Focused()) << "the focus ring is on the focused control";
    QTest::keyClicks(Focused(), "harbour-7391");
    Press(Qt::Key_Return);

    // Query: Tab walks every control in reading order.
    auto* query = WaitForPage<demo::QueryPage>();
    ASSERT_NE(query, nullptr);
    EscapeAlerts();
    const std::vector<QWidget*> readingOrder { WidgetOf(query->FilterSwitch()),
        WidgetOf(query->FirstPicker()), WidgetOf(query->TextEntry()),
        WidgetOf(query->SecondPicker()), WidgetOf(query->NumberEntry()) };
    ASSERT_EQ(Focused(), readingOrder.front()) << "the page opens on its first control";
    for (std::size_t i = 1; i < readingOrder.size(); ++i) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focused(), readingOrder[i]) << "Tab number " << i;
        EXPECT_EQ(Window().Ring().Target(), Focused());
    }
    Press(Qt::Key_Tab);
    auto* search = qobject_cast<QPushButton*>(Focused());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), Q(AppTexts::SearchCaption));

    // Space flips the switch (and with it the availability of the state and stop controls).
    QTest::keyClick(Focused(), Qt::Key_Tab, Qt::ShiftModifier);
    for (int back = 0; back < 4; ++back) {
        QTest::keyClick(Focused(), Qt::Key_Tab, Qt::ShiftModifier);
    }
    ASSERT_EQ(Focused(), WidgetOf(query->FilterSwitch()));
    Press(Qt::Key_Space);
    EXPECT_FALSE(query->FilterSwitch()->IsToggled());
    EXPECT_FALSE(WidgetOf(query->NumberEntry())->isEnabled());
    Press(Qt::Key_Space);
    EXPECT_TRUE(query->FilterSwitch()->IsToggled());

    // The route, then Enter in its box searches.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), WidgetOf(query->TextEntry()));
    QTest::keyClicks(Focused(), "104");
    Press(Qt::Key_Enter);

    // Results: the page opens on the filter entry above the grid; Tab moves to the first header
    // cell, Right to the next one, Enter and Space sort by it one way and the other.
    auto* results = WaitForPage<demo::ResultsPage>();
    ASSERT_NE(results, nullptr);
    EscapeAlerts();
    auto* body = Find<tk::ListView>(*results);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->ItemCount() > 0; }, 5000));
    auto* recordGrid = dynamic_cast<grid::RecordGrid*>(body->Parent());
    ASSERT_NE(recordGrid, nullptr);
    const auto& headerCells = recordGrid->HeaderLayout()->LogicalChildren();
    ASSERT_GE(headerCells.size(), 2u);
    auto headerWidget = [&](std::size_t column) {
        return Window().WidgetFor(
            *std::dynamic_pointer_cast<tk::VisualElement>(headerCells[column]));
    };
    auto* filter = results->FindByName<tk::VisualElement>("FilterEntry");
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(Focused(), Window().WidgetFor(*filter));
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), headerWidget(0));
    Press(Qt::Key_Right);
    ASSERT_EQ(Focused(), headerWidget(1));
    Press(Qt::Key_Return);
    EXPECT_EQ(recordGrid->SortOrders().at(1), grid::SortOrder::Ascending);
    Press(Qt::Key_Space);
    EXPECT_EQ(recordGrid->SortOrders().at(1), grid::SortOrder::Descending);
    Press(Qt::Key_Left);
    EXPECT_EQ(Focused(), headerWidget(0));

    // Tab reaches the grid's body; the keys move its current row and keep it in view.
    auto* renderer = dynamic_cast<tk::qt::ListViewRenderer*>(Window().RendererFor(*body));
    ASSERT_NE(renderer, nullptr);
    while (Focused() != renderer->Widget() && Focused() == headerWidget(0)) {
        Press(Qt::Key_Tab);
    }
    for (std::size_t column = 1; column < headerCells.size() && Focused() != renderer->Widget();
         ++column) {
        Press(Qt::Key_Tab);
    }
    ASSERT_EQ(Focused(), renderer->Widget()) << "Tab reaches the grid after its header";
    const std::size_t rows = body->ItemCount();
    auto inView = [&] {
        double top = double(*body->CurrentRow()) * body->ActualRowHeight();
        return top >= body->ScrollY() - 0.5
            && top + body->ActualRowHeight() <= body->ScrollY() + body->ViewportHeight() + 0.5;
    };
    const struct {
        int Key;
        std::function<bool(std::size_t)> Expected;
        const char* What;
    } moves[] = {
        { Qt::Key_Down, [](std::size_t row) { return row == 0; }, "Down starts on the top row" },
        { Qt::Key_Down, [](std::size_t row) { return row == 1; }, "Down" },
        { Qt::Key_End, [&](std::size_t row) { return row == rows - 1; }, "End" },
        { Qt::Key_Up, [&](std::size_t row) { return row == rows - 2 || rows < 2; }, "Up" },
        { Qt::Key_Home, [](std::size_t row) { return row == 0; }, "Home" },
        { Qt::Key_PageDown, [&](std::size_t row) { return row > 0 || rows == 1; }, "Page Down" },
        { Qt::Key_PageUp, [](std::size_t row) { return row == 0; }, "Page Up" },
    };
    for (const auto& move : moves) {
        Press(move.Key);
        ASSERT_TRUE(body->CurrentRow().has_value()) << move.What;
        EXPECT_TRUE(move.Expected(*body->CurrentRow())) << move.What << ": " << *body->CurrentRow();
        EXPECT_TRUE(inView()) << move.What;
        EXPECT_TRUE(renderer->CurrentRowMarker()->isVisible()) << move.What;
    }
    // Enter taps the current row: it is selected and its details come up.
    Press(Qt::Key_Down);
    const std::size_t chosen = *body->CurrentRow();
    Press(Qt::Key_Return);
    EXPECT_FALSE(body->SelectedItem().IsEmpty());
    ASSERT_FALSE(body->RealisedRows().empty());
    for (const auto& row : body->RealisedRows()) {
        EXPECT_EQ(row.IsSelected, row.Index == chosen) << "row " << row.Index;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Alerts().empty(); }, 10000))
        << "Enter on a row shows its details";
    EscapeAlerts();

    // Tab on to "New search"; Space presses it.
    for (int step = 0; step < 3 && !qobject_cast<QPushButton*>(Focused()); ++step) {
        Press(Qt::Key_Tab);
    }
    auto* newSearch = qobject_cast<QPushButton*>(Focused());
    ASSERT_NE(newSearch, nullptr);
    EXPECT_EQ(newSearch->text(), QStringLiteral("New search"));
    Press(Qt::Key_Space);
    EXPECT_NE(WaitForPage<demo::QueryPage>(), nullptr);
}

TEST_F(KeyboardRoadTest, Issue11_AssistiveToolsReadEveryControlAndTheGridAsATable)
{
    QAccessible::setActive(true);
    auto* signIn = WaitForPage<demo::SignInPage>();
    ASSERT_NE(signIn, nullptr);
    auto tree = Tree();
    EXPECT_TRUE(Has(tree, QAccessible::EditableText, Q(AppTexts::AccessCodePlaceholder)));
    EXPECT_TRUE(Has(tree, QAccessible::Button, Q(AppTexts::SignInCaption)));
    EXPECT_TRUE(Has(tree, QAccessible::StaticText, Q(AppTexts::SignInInstruction)));
    QTest::keyClicks(Focused(), "harbour-7391");
    Press(Qt::Key_Return);

    auto* query = WaitForPage<demo::QueryPage>();
    ASSERT_NE(query, nullptr);
    EscapeAlerts();
    tree = Tree();
    EXPECT_TRUE(Has(tree, QAccessible::CheckBox, Q(AppTexts::FilterOnCaption)))
        << "the switch is named by its caption";
    auto* switchNode = QAccessible::queryAccessibleInterface(WidgetOf(query->FilterSwitch()));
    ASSERT_NE(switchNode, nullptr);
    EXPECT_TRUE(switchNode->state().checked);
    EXPECT_TRUE(switchNode->state().focusable);
    EXPECT_TRUE(Has(tree, QAccessible::EditableText, Q(AppTexts::RoutePlaceholder)));
    EXPECT_TRUE(Has(tree, QAccessible::EditableText, Q(AppTexts::StopPlaceholder)));
    EXPECT_TRUE(Has(tree, QAccessible::ComboBox, Q(AppTexts::DepotTitle)))
        << "a picker is named by its title; its item is its value";
    EXPECT_TRUE(Has(tree, QAccessible::Button, Q(AppTexts::SearchCaption)));
    EXPECT_TRUE(Has(tree, QAccessible::Animation, QStringLiteral("Idle")));
    // No view of the page is left out with neither role nor name among the controls.
    for (const auto& node : tree) {
        // (A picker's pop-up list is Qt's own and named by the picker.)
        if (node.Interface->state().focusable && node.Role != QAccessible::Window
            && node.ParentRole != QAccessible::ComboBox) {
            EXPECT_FALSE(node.Name.isEmpty()) << "a focusable node of role " << int(node.Role);
        }
    }
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    QTest::keyClicks(Focused(), "104");
    Press(Qt::Key_Return);

    auto* results = WaitForPage<demo::ResultsPage>();
    ASSERT_NE(results, nullptr);
    EscapeAlerts();
    auto* body = Find<tk::ListView>(*results);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->ItemCount() > 0; }, 5000));
    auto* renderer = dynamic_cast<tk::qt::ListViewRenderer*>(Window().RendererFor(*body));
    ASSERT_NE(renderer, nullptr);
    tree = Tree();
    EXPECT_TRUE(Has(tree, QAccessible::Button, QStringLiteral("New search")));
    EXPECT_TRUE(Has(tree, QAccessible::StaticText,
        Window().WidgetFor(results->GreetingLabel())->accessibleName()));
    auto header = std::find_if(tree.begin(), tree.end(), [](const Node& node) {
        return node.Role == QAccessible::Button && node.Name.startsWith(QStringLiteral("Stop"));
    });
    EXPECT_NE(header, tree.end()) << "a header cell is a button named by its title";

    auto* table = QAccessible::queryAccessibleInterface(renderer->Widget());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    auto* grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), int(body->ItemCount()));
    ASSERT_EQ(grid->columnCount(), 4);
    const QStringList titles { "Stop", "Tracking", "Booked", "Route" };
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid->columnDescription(column), titles[column]);
    }
    EXPECT_EQ(table->text(QAccessible::Name), titles.join(QStringLiteral(", ")));
    auto* firstTracking = grid->cellAt(0, 1);
    ASSERT_NE(firstTracking, nullptr);
    EXPECT_EQ(firstTracking->role(), QAccessible::Cell);
    EXPECT_FALSE(firstTracking->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(firstTracking->rect().isEmpty());
    auto* cell = firstTracking->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_TRUE(cell->columnHeaderCells().front()->text(QAccessible::Name).startsWith("Tracking"));
    EXPECT_GT(table->childCount(), 0);
    EXPECT_EQ(table->indexOfChild(table->child(1)), 1);

    // The current row is what the focused table reports (and announces, with a bridge active).
    EXPECT_EQ(table->focusChild(), nullptr);
    renderer->Widget()->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    auto* current = table->focusChild();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->tableCellInterface()->rowIndex(), 1);
    EXPECT_TRUE(current->state().focused);
    const QString description = current->text(QAccessible::Description);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Row 2 of %1: ").arg(body->ItemCount())))
        << description.toStdString();
    EXPECT_TRUE(description.contains(grid->cellAt(1, 1)->text(QAccessible::Name)));

    // Selecting a row through the table is a tap on it.
    EXPECT_TRUE(grid->selectRow(0));
    EXPECT_EQ(grid->selectedRows(), QList<int> { 0 });
    EXPECT_TRUE(grid->cellAt(0, 0)->tableCellInterface()->isSelected());
    // Some stops have no details to show: wait for an alert but do not require one.
    static_cast<void>(QTest::qWaitFor([&] { return !Alerts().empty(); }, 3000));
    EscapeAlerts();
}

} // namespace
} // namespace host::test
