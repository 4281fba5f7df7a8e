// A grid's header and sideways scrolling driven by real mouse events on the offscreen Qt
// platform: dragging and double-clicking a divider, dragging a title to a new place, the
// sideways scroll bar and a touchpad, and header titles that fit their columns.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "tests/toolkit/qt/UiFixture.h"

#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/GridRowCell.h"
#include "grid/RecordGrid.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/MainWindow.h"
#include "toolkit/views/Label.h"

namespace {

struct Parcel {
    std::int32_t Stop = 0;
    std::string Tracking;
    std::string Route;
    std::string Booked;
};
BOOST_DESCRIBE_STRUCT(Parcel, (), (Stop, Tracking, Route, Booked))

class WideHeaderUi : public tk::qt::test::UiTest {
protected:
    /// Shows a grid of `widths` (Stop, Tracking, Route, Booked) `across` units wide.
    void Show(std::vector<tk::GridLength> widths, double across = 390)
    {
        grid = std::make_shared<grid::RecordGrid>();
        auto columns = std::make_shared<grid::ColumnList>();
        const char* paths[] = { "Stop", "Tracking", "Route", "Booked" };
        for (std::size_t i = 0; i < widths.size(); ++i) {
            auto column = std::make_shared<grid::GridColumn>();
            column->SetHeaderText(paths[i]);
            column->SetValuePath(paths[i]);
            column->SetWidth(widths[i]);
            columns->Add(tk::Value(column));
        }
        grid->SetColumns(columns);
        grid->SetRecords(std::vector<Parcel> { { 7, "IE-88123-BALLYCONNEELY", "Clifden", "12 Mar" },
            { 2, "IE-41", "Ennis", "13 Mar" }, { 4, "IE-5", "Galway", "14 Mar" } });
        auto canvas = std::make_shared<tk::qt::test::Canvas>();
        canvas->Add(grid, { 0, 0, across, 600 });
        Window().SetRoot(canvas);
        ASSERT_TRUE(WaitFor([&] { return Header() && Header()->isVisible() && RowCell(0, 0); }));
    }

    QWidget* Header() const { return Window().WidgetFor(*grid->HeaderLayout()); }
    /// The widget of column `column`'s header cell.
    QWidget* HeaderCell(std::size_t column) const
    {
        for (const auto& cell : grid->HeaderLayout()->Children().Views()) {
            if (tk::Grid::GetColumn(*cell) == static_cast<std::int32_t>(column)) {
                return Window().WidgetFor(*cell);
            }
        }
        return nullptr;
    }
    /// The layout of row `row`'s cell for column `column` (the rows paint their views
    /// themselves, so there is no widget to look at).
    const tk::View* RowCell(std::size_t row, std::size_t column) const
    {
        for (const auto& realised : grid->RecordList()->RealisedRows()) {
            auto* cell = dynamic_cast<grid::GridRowCell*>(realised.Cell.get());
            if (realised.Index != row || cell == nullptr || !cell->RowLayout()) {
                continue;
            }
            for (const auto& part : cell->RowLayout()->Children().Views()) {
                if (tk::Grid::GetColumn(*part) == static_cast<std::int32_t>(column)) {
                    return part.get();
                }
            }
        }
        return nullptr;
    }
    /// Left and right edges of a header cell in the header widget.
    int LeftOf(std::size_t column) const { return HeaderCell(column)->geometry().left(); }
    int RightOf(std::size_t column) const { return HeaderCell(column)->geometry().right() + 1; }
    QPoint AtHeader(int x) const { return { x, Header()->height() / 2 }; }
    QWidget* Body() const { return Window().WidgetFor(*grid->RecordList()); }
    tk::qt::ListViewRenderer& BodyRenderer() const
    {
        return static_cast<tk::qt::ListViewRenderer&>(*Window().RendererFor(*grid->RecordList()));
    }
    /// Where column `column`'s header cell is on the screen.
    QRect HeaderOnScreen(std::size_t column) const
    {
        QWidget* cell = HeaderCell(column);
        return { cell->mapToGlobal(QPoint(0, 0)), cell->size() };
    }
    /// Empty when every shown row paints column `column` across the same stretch as its
    /// header cell; otherwise the rows that do not, with where each is.
    std::string RowsOffHeader(std::size_t column) const
    {
        QRect header = HeaderOnScreen(column);
        std::string off;
        for (const auto& realised : grid->RecordList()->RealisedRows()) {
            QRect cell = BodyRenderer().CellRect(realised.Index, int(column));
            if (cell.left() != header.left() || cell.width() != header.width()) {
                off += "row " + std::to_string(realised.Index) + " at "
                    + std::to_string(cell.left()) + "+" + std::to_string(cell.width()) + "; ";
            }
        }
        return off.empty() ? off
                           : off + "header at " + std::to_string(header.left()) + "+"
                + std::to_string(header.width());
    }
    /// True when the rows on the screen (what the window last painted) are what painting them
    /// afresh shows: no row was left unpainted after a change.
    bool RowsOnScreenAreCurrent() const
    {
        QRect rows(Body()->mapTo(&Window(), QPoint(0, 0)), Body()->size());
        QImage onScreen
            = Window()
                  .screen()
                  ->grabWindow(Window().winId(), rows.x(), rows.y(), rows.width(), rows.height())
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32);
        QImage fresh = Window().grab(rows).toImage().convertToFormat(QImage::Format_RGB32);
        return onScreen == fresh;
    }
    /// Drags with the left button from `from` to `to` in the header, in steps.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Header(), Qt::LeftButton, {}, from);
        QPoint step = (to - from) / 4;
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(Header(), i == 4 ? to : from + step * i);
        }
        QTest::mouseRelease(Header(), Qt::LeftButton, {}, to);
    }

    std::shared_ptr<grid::RecordGrid> grid;
};

TEST_F(WideHeaderUi, DraggingADividerResizesItsColumnDownToItsMinimum)
{
    Show({ tk::GridLength(100), tk::GridLength(100), tk::GridLength(100) });
    auto stop = grid->Columns()->At(0);
    stop->SetMinimumWidth(30);
    int changes = 0;
    stop->WidthChanged.Add([&](tk::Object&, const tk::EventArgs&) { ++changes; });
    int divider = RightOf(0);

    // The pointer shows it is over a divider, and only there.
    QTest::mouseMove(Header(), AtHeader(divider));
    EXPECT_EQ(Header()->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(Header(), AtHeader(divider + 30));
    EXPECT_EQ(Header()->cursor().shape(), Qt::ArrowCursor);

    Drag(AtHeader(divider), AtHeader(divider + 40));
    EXPECT_EQ(stop->Width(), tk::GridLength(140));
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(grid->SortState()) << "a press on a divider is no tap on the title";
    // Header and rows follow: the next column starts where the wider one ends.
    ASSERT_TRUE(WaitFor([&] { return HeaderCell(0)->width() == 140; })) << HeaderCell(0)->width();
    EXPECT_EQ(LeftOf(1), RightOf(0) + int(grid->HeaderLayout()->ColumnSpacing()));
    ASSERT_TRUE(WaitFor([&] { return RowCell(0, 1)->Bounds().X == HeaderCell(1)->x(); }))
        << RowCell(0, 1)->Bounds().X << " vs " << HeaderCell(1)->x();

    // Far to the left: the minimum holds.
    Drag(AtHeader(RightOf(0)), AtHeader(RightOf(0) - 200));
    EXPECT_EQ(stop->Width(), tk::GridLength(30));
}

TEST_F(WideHeaderUi, RowsFollowAColumnResizedFromItsHeader)
{
    // Two frozen columns, the others shared out by stars down to their minimums, in a window
    // too narrow for all of them, as on a phone.
    Show({ tk::GridLength(48), tk::GridLength::Star(3), tk::GridLength::Star(3),
             tk::GridLength::Star(2) },
        320);
    grid->Columns()->At(1)->SetMinimumWidth(130);
    grid->Columns()->At(2)->SetMinimumWidth(110);
    grid->Columns()->At(3)->SetMinimumWidth(70);
    grid->SetFrozenColumnCount(2);
    grid->SetRowHeight(36);
    grid->SetLineColor(tk::Color(0.8, 0.8, 0.8));
    grid->SetRowBackgroundColors({ tk::Color(1, 1, 1), tk::Color(0.96, 0.96, 0.96) });
    grid->RecordList()->SetSelectedItem(grid->RecordList()->RealisedRows().front().Item);
    ASSERT_TRUE(WaitFor([&] { return RowsOffHeader(1).empty() && RowsOffHeader(2).empty(); }))
        << RowsOffHeader(1) << RowsOffHeader(2);
    ASSERT_TRUE(WaitFor([&] { return RowsOnScreenAreCurrent(); }));

    // By keys on the focused title: the rows are painted anew before any other input.
    HeaderCell(0)->setFocus();
    ASSERT_TRUE(WaitFor([&] { return HeaderCell(0)->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&] { return HeaderCell(1)->hasFocus(); }));
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    }
    EXPECT_EQ(grid->Columns()->At(1)->Width(), tk::GridLength(130 + 3 * 16));
    EXPECT_TRUE(WaitFor([&] { return HeaderCell(1)->width() == 130 + 3 * 16; }))
        << HeaderCell(1)->width();
    EXPECT_TRUE(WaitFor([&] { return RowsOffHeader(1).empty() && RowsOffHeader(2).empty(); }))
        << RowsOffHeader(1) << RowsOffHeader(2);
    EXPECT_TRUE(WaitFor([&] { return RowsOnScreenAreCurrent(); }))
        << "rows painted as before the change";

    // By the mouse on the divider after it.
    Drag(AtHeader(RightOf(1)), AtHeader(RightOf(1) - 40));
    EXPECT_EQ(grid->Columns()->At(1)->Width(), tk::GridLength(130 + 3 * 16 - 40));
    EXPECT_TRUE(WaitFor([&] { return RowsOffHeader(1).empty() && RowsOffHeader(2).empty(); }))
        << RowsOffHeader(1) << RowsOffHeader(2);
    EXPECT_TRUE(WaitFor([&] { return RowsOnScreenAreCurrent(); }))
        << "rows painted as before the change";
}

TEST_F(WideHeaderUi, DoubleClickOnADividerFitsTheWidestShownText)
{
    Show({ tk::GridLength(60), tk::GridLength(40), tk::GridLength(60) });
    QTest::mouseDClick(Header(), Qt::LeftButton, {}, AtHeader(RightOf(1)));
    auto tracking = grid->Columns()->At(1);
    ASSERT_TRUE(tracking->Width().IsAbsolute());
    // Wide enough for the longest tracking number as the platform measures it, not wider.
    auto* label = dynamic_cast<const tk::Label*>(
        static_cast<const tk::ContentView*>(RowCell(0, 1))->Content().get());
    ASSERT_NE(label, nullptr);
    double longest = QFontMetricsF(tk::qt::ToQFont(label->GetFont()))
                         .horizontalAdvance(QStringLiteral("IE-88123-BALLYCONNEELY"));
    EXPECT_GE(tracking->Width().Value(), longest);
    EXPECT_LE(tracking->Width().Value(), longest + 1);
    ASSERT_TRUE(WaitFor([&] { return label->Bounds().Width >= longest; }))
        << label->Bounds().Width << " < " << longest;

    // A header wider than every cell: the header decides.
    grid->Columns()->At(0)->SetHeaderText("Stop number on the route");
    QTest::mouseDClick(Header(), Qt::LeftButton, {}, AtHeader(RightOf(0)));
    const auto& title = grid->Columns()->At(0)->HeaderLabel();
    double titleWidth = title->Measure(tk::Unbounded, tk::Unbounded).Width;
    EXPECT_GE(grid->Columns()->At(0)->Width().Value(), titleWidth);
    ASSERT_TRUE(WaitFor([&] { return title->Bounds().Width >= titleWidth; }));
}

TEST_F(WideHeaderUi, DraggingATitleMovesItsColumnWhenReorderable)
{
    Show({ tk::GridLength(100), tk::GridLength(100), tk::GridLength(100) });
    auto columns = grid->Columns();
    auto stop = columns->At(0);
    auto tracking = columns->At(1);
    auto route = columns->At(2);
    int stopMiddle = (LeftOf(0) + RightOf(0)) / 2;
    int routeMiddle = (LeftOf(2) + RightOf(2)) / 2;

    // Not reorderable: a drag moves nothing, and a click on a title reaches the title's tap.
    Drag(AtHeader(stopMiddle), AtHeader(routeMiddle));
    EXPECT_EQ(columns->At(0), stop);
    QTest::mouseClick(Window().WidgetFor(*tracking->HeaderLabel()), Qt::LeftButton);
    ASSERT_TRUE(grid->SortState());
    EXPECT_EQ(*grid->SortState(), grid::SortSpec(1, grid::SortOrder::Ascending));

    grid->SetColumnsReorderable(true);
    grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Descending));
    Drag(AtHeader(stopMiddle), AtHeader(routeMiddle));
    EXPECT_EQ(grid->Columns()->At(0), tracking);
    EXPECT_EQ(grid->Columns()->At(1), route);
    EXPECT_EQ(grid->Columns()->At(2), stop);
    EXPECT_EQ(*grid->SortState(), grid::SortSpec(2, grid::SortOrder::Descending))
        << "the order stays on the column it was on";
    // The moved title is painted at the right end, its rows' cells under it.
    ASSERT_TRUE(WaitFor([&] {
        return HeaderCell(2) && Window().WidgetFor(*stop->HeaderLabel())
            && HeaderCell(2)->isAncestorOf(Window().WidgetFor(*stop->HeaderLabel()));
    }));
    ASSERT_TRUE(WaitFor([&] { return RowCell(0, 2) && RowCell(0, 2)->Bounds().X == LeftOf(2); }));

    // A press that does not travel is still the title's tap.
    QTest::mouseClick(Header(), Qt::LeftButton, {}, AtHeader((LeftOf(0) + RightOf(0)) / 2));
    EXPECT_EQ(*grid->SortState(), grid::SortSpec(0, grid::SortOrder::Ascending));
}

TEST_F(WideHeaderUi, TheScrollBarAndTheTouchpadScrollHeaderAndRowsTogether)
{
    Show({ tk::GridLength(200), tk::GridLength(200), tk::GridLength(200) });
    grid->SetFrozenColumnCount(1);
    QScrollBar* bar = BodyRenderer().SidewaysBar();
    ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
    // It spans what does not fit: three columns, two lines between them and the frozen edge,
    // less the header's width inside its outer lines.
    EXPECT_EQ(bar->maximum(), 3 * 200 + 2 * 1 + 2 - (390 - 2));
    // The frozen edge has its room after the first column.
    ASSERT_TRUE(WaitFor([&] { return LeftOf(1) == RightOf(0) + 1 + 2; })) << LeftOf(1);
    int frozenLeft = LeftOf(0);
    int thirdLeft = LeftOf(1) + 200 + 1; // out of view for now

    bar->setValue(150);
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 150);
    ASSERT_TRUE(WaitFor([&] { return LeftOf(2) == thirdLeft - 150; })) << LeftOf(2);
    EXPECT_EQ(LeftOf(0), frozenLeft) << "the frozen column stays";
    ASSERT_TRUE(WaitFor([&] { return RowCell(0, 2)->Bounds().X == HeaderCell(2)->x(); }));

    // A touchpad's sideways move scrolls the same way, and the bar follows.
    QPointF at(Body()->width() / 2.0, Body()->height() / 2.0);
    QWheelEvent swipe(at, Body()->mapToGlobal(at), QPoint(-60, 0), QPoint(-60, 0), Qt::NoButton,
        Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(Body(), &swipe);
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 210);
    EXPECT_TRUE(WaitFor([&] { return bar->value() == 210; })) << bar->value();

    // Shift+wheel over the header scrolls back, as over the rows.
    QPointF overTitle(HeaderCell(2)->x() + 20.0, Header()->height() / 2.0);
    QWheelEvent back(overTitle, Header()->mapToGlobal(overTitle), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Header(), &back);
    EXPECT_DOUBLE_EQ(grid->HorizontalOffset(), 90);

    // Everything fits again: no bar.
    for (std::size_t i = 0; i < 3; ++i) {
        grid->Columns()->At(i)->SetWidth(tk::GridLength(100));
    }
    EXPECT_TRUE(WaitFor([&] { return !bar->isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return HeaderCell(2)->isVisible() && LeftOf(2) == 1 + 2 * 101 + 2; }))
        << LeftOf(2);
}

TEST_F(WideHeaderUi, ATitleTheColumnCanHoldIsNeverCut)
{
    // A phone-wide grid whose narrow first column is sorted: the arrow goes above the title
    // rather than cutting it.
    Show({ tk::GridLength(48), tk::GridLength::Star(3), tk::GridLength::Star(2) }, 320);
    grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
    const auto& title = grid->Columns()->At(0)->HeaderLabel();
    const auto& arrow = grid->Columns()->At(0)->SortIndicator();
    QWidget* titleWidget = Window().WidgetFor(*title);
    QWidget* arrowWidget = Window().WidgetFor(*arrow);
    ASSERT_TRUE(titleWidget && arrowWidget);
    int needed = QFontMetrics(titleWidget->font()).boundingRect(QStringLiteral("Stop")).width();
    ASSERT_LE(needed, 48) << "the column can hold the title";
    EXPECT_TRUE(WaitFor([&] {
        return titleWidget->width() >= needed
            && arrowWidget->geometry().bottom() < titleWidget->geometry().top();
    })) << titleWidget->width()
        << " < " << needed << ", arrow at " << arrowWidget->geometry().bottom() << ", title at "
        << titleWidget->geometry().top();
    EXPECT_TRUE(HeaderCell(0)->rect().contains(arrowWidget->geometry()));

    // With room beside it, the arrow goes back beside the title.
    grid->Columns()->At(0)->SetWidth(tk::GridLength(90));
    EXPECT_TRUE(WaitFor([&] {
        return arrowWidget->geometry().left() > titleWidget->geometry().right()
            && arrowWidget->geometry().center().y() == titleWidget->geometry().center().y();
    }));
}

} // namespace
