// A wide grid in a real window on the offscreen Qt platform, driven by wheel, key and mouse
// events: sideways scrolling under a frozen column, moving across cells, resizing and moving
// a column from the keyboard (in the rows and on a focused header), and copying a clicked row to
// the clipboard.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QWheelEvent>

#include "tests/toolkit/qt/UiFixture.h"

#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "toolkit/ObservableCollection.h"
#include "toolkit/qt/MainWindow.h"
#include "toolkit/views/BoxView.h"

namespace {

// Stop is a record with one member for each column path.
struct Stop {
    std::string Name;
    std::int32_t Number = 0;
    std::string Town;
};
// Describing the members lets the grid read Name, Number and Town through the columns' value
// paths.
BOOST_DESCRIBE_STRUCT(Stop, (), (Name, Number, Town))

class WideGridUi : public tk::qt::test::UiTest {
protected:
    // The three 260-wide columns add up to 780, which is wider than the window, so there is room
    // to scroll sideways. The first column is frozen. SetUp waits for the body widget because the
    // tests send their events to it.
    void SetUp() override
    {
        UiTest::SetUp();
        grid = std::make_shared<grid::RecordGrid>();
        auto columns = std::make_shared<grid::ColumnList>();
        for (const char* path : { "Name", "Number", "Town" }) {
            auto column = std::make_shared<grid::GridColumn>();
            column->SetHeaderText(path);
            column->SetValuePath(path);
            column->SetWidth(tk::GridLength(260));
            columns->Add(tk::Value(column));
        }
        grid->SetColumns(columns);
        grid->SetFrozenColumnCount(1);
        grid->SetRecords(std::vector<Stop> { { "Quay", 7, "Galway" }, { "Mill", 2, "Ennis" } });
        Window().SetRoot(grid);
        ASSERT_TRUE(WaitFor([&] { return Body() && Body()->isVisible(); }));
    }

    // This returns null until the window has made a widget for the record list, which is why the
    // wait checks it before isVisible.
    QWidget* Body() const { return Window().WidgetFor(*grid->RecordList()); }
    // at() throws when no header exists at that index.
    QWidget* Header(std::size_t column) const
    {
        return Window().WidgetFor(*grid->HeaderLayout()->Children().Views().at(column));
    }
    // The wheel event is built at the body's centre with only an angle delta and is delivered
    // synchronously with sendEvent.
    void Wheel(QPoint angle, Qt::KeyboardModifiers modifiers)
    {
        QPointF at(Body()->width() / 2.0, Body()->height() / 2.0);
        QWheelEvent wheel(at, Body()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(Body(), &wheel);
    }

    std::shared_ptr<grid::RecordGrid> grid;
};

TEST_F(WideGridUi, ShiftWheelScrollsTheColumnsButNotTheFrozenOne)
{
    ASSERT_LT(Body()->width(), 3 * 260) << "the window must be narrower than the columns";
    QRect frozen(Header(0)->mapTo(&Window(), QPoint()), Header(0)->size());
    QRect second(Header(1)->mapTo(&Window(), QPoint()), Header(1)->size());
    // With Shift held, a vertical delta of -120 scrolls the columns sideways by 120. The second
    // header then loses 120 pixels on its left while its left edge stays at the frozen edge.
    Wheel(QPoint(0, -120), Qt::ShiftModifier);
    // The second column slides under the frozen one: its left part goes, its edge stays.
    ASSERT_TRUE(WaitFor([&] { return Header(1)->width() == second.width() - 120; }))
        << Header(1)->width();
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 120);
    EXPECT_EQ(Header(1)->mapTo(&Window(), QPoint()), second.topLeft());
    EXPECT_EQ(QRect(Header(0)->mapTo(&Window(), QPoint()), Header(0)->size()), frozen);
    // The frozen edge is a line over header and rows.
    QWidget* line = nullptr;
    // The loop keeps the last BoxView child of the grid as the frozen edge line.
    for (const auto& child : grid->Children().Views()) {
        if (dynamic_cast<tk::BoxView*>(child.get())) {
            line = Window().WidgetFor(*child);
        }
    }
    ASSERT_NE(line, nullptr);
    // This point is one pixel left of the second header's left edge and half the body's height
    // below the header's top. It lies on the line below the header, where the rows are.
    QPoint edge = second.topLeft() + QPoint(-1, Body()->height() / 2);
    EXPECT_TRUE(WaitFor([&] { return Window().childAt(edge) == line; }))
        << line->isVisible() << " " << line->mapTo(&Window(), QPoint()).x() << " "
        << line->size().width() << "x" << line->size().height() << " under "
        << (Window().childAt(edge) ? Window().childAt(edge)->objectName().toStdString() : "");
    // A plain wheel still scrolls rows, not columns.
    Wheel(QPoint(0, -120), Qt::NoModifier);
    // An unmodified wheel leaves the horizontal offset at 120.
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 120);
}

// Two presses of Right move the current column from 0 to 2. Ctrl+Left shrinks that column by 16,
// from 260 to 244. Ctrl+Shift+Left moves it from index 2 to 1, and the current column follows it.
TEST_F(WideGridUi, KeysMoveResizeAndReorderColumns)
{
    grid->SetColumnsReorderable(true);
    Body()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Body()->hasFocus(); }));
    QTest::keyClick(Body(), Qt::Key_Right);
    QTest::keyClick(Body(), Qt::Key_Right);
    EXPECT_EQ(grid->CurrentColumn(), 2);
    EXPECT_GT(grid->HorizontalOffset(), 0) << "the last column was scrolled into view";
    QTest::keyClick(Body(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(grid->Columns()->At(2)->Width(), tk::GridLength(244));
    auto town = grid->Columns()->At(2);
    QTest::keyClick(Body(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->Columns()->At(1), town);
    EXPECT_EQ(grid->CurrentColumn(), 1);
}

TEST_F(WideGridUi, AFocusedHeaderResizesAndMovesItsColumnByKeys)
{
    grid->SetColumnsReorderable(true);
    // A sort is set on column 1 so the test can check that the sort follows the column when it
    // moves.
    grid->SortBy(1, grid::SortOrder::Descending);
    auto number = grid->Columns()->At(1);
    // A minimum equal to the current width of 260 means the column cannot shrink from the
    // keyboard.
    number->SetMinimumWidth(260);
    int raised = 0;
    number->WidthChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++raised; });
    auto focused = [] { return QApplication::focusWidget(); };
    auto name = [&] {
        auto* node = QAccessible::queryAccessibleInterface(focused());
        return node != nullptr ? node->text(QAccessible::Name) : QString();
    };
    // Tab from the first title to the second.
    Header(0)->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Header(0)->hasFocus(); }));
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&] { return Header(1)->hasFocus(); }));
    const int shown = Header(1)->width();

    // Ctrl+Left is refused at the minimum and raises no WidthChanged.
    QTest::keyClick(focused(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(number->Width(), tk::GridLength(260)) << "at its minimum already";
    // Ctrl+Right grows the column by 16, from 260 to 276, and raises WidthChanged once. The header
    // widget widens by the same 16 pixels.
    QTest::keyClick(focused(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(number->Width(), tk::GridLength(276));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(WaitFor([&] { return Header(1)->width() == shown + 16; })) << Header(1)->width();
    EXPECT_TRUE(Header(1)->hasFocus());

    // Moving: the column and its sort go right, the keyboard stays on its title, which still
    // reads its own name.
    QTest::keyClick(focused(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->Columns()->At(2), number);
    EXPECT_EQ(*grid->SortState(), grid::SortSpec(2, grid::SortOrder::Descending));
    ASSERT_TRUE(WaitFor([&] { return Header(2) && Header(2)->hasFocus(); }));
    EXPECT_TRUE(name().startsWith(QStringLiteral("Number"))) << name().toStdString();
    // Two moves to the left take the column from index 2 to 1 and then to 0, which pushes Name to
    // index 1.
    QTest::keyClick(focused(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(focused(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->Columns()->At(0), number);
    ASSERT_TRUE(WaitFor([&] { return Header(0) && Header(0)->hasFocus(); }));
    EXPECT_TRUE(name().startsWith(QStringLiteral("Number"))) << name().toStdString();
    EXPECT_EQ(grid->Columns()->At(1)->HeaderText(), "Name");

    // Plain Right still goes to the next title; with moving switched off nothing moves.
    QTest::keyClick(focused(), Qt::Key_Right);
    ASSERT_TRUE(WaitFor([&] { return Header(1)->hasFocus(); }));
    EXPECT_TRUE(name().startsWith(QStringLiteral("Name"))) << name().toStdString();
    grid->SetColumnsReorderable(false);
    // With reordering switched off, Ctrl+Shift+Right leaves the column order and the focus
    // unchanged.
    QTest::keyClick(focused(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->Columns()->At(1)->HeaderText(), "Name");
    EXPECT_TRUE(Header(1)->hasFocus());
}

TEST_F(WideGridUi, CtrlCCopiesTheClickedRow)
{
    // y = 1.5 row heights falls in the middle of the second row, Mill. Ctrl+C then copies the
    // header texts and that row, with tabs between cells and a newline after each line.
    QTest::mouseClick(Body(), Qt::LeftButton, {}, QPoint(20, int(grid->RowHeight() * 1.5)));
    ASSERT_TRUE(WaitFor([&] { return !grid->SelectedRecord().IsEmpty(); }));
    QTest::keyClick(Body(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("Name\tNumber\tTown\nMill\t2\tEnnis\n"));
}

} // namespace
