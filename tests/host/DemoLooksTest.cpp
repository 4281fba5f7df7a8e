// The demo's screens as a person sees them: a long route leaves the other inputs in the
// window, the filter switch greys what it turns off, the results header can be read, and a
// search that finds nothing says so under the grid's header.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/QueryState.h"
#include "app/ResultsPage.h"
#include "app/ResultsViewModel.h"
#include "grid/RecordGrid.h"
#include "tests/host/DemoFixture.h"
#include "tests/service/RunningService.h"
#include "tests/toolkit/qt/ContrastRatio.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/InputLook.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/MainWindow.h"
#include "toolkit/qt/QtPlatform.h"

namespace host::test {
namespace {

using demo::AppTexts;
using tk::qt::test::ContrastRatio;
using tk::qt::test::StrongestInk;

// Each test gets a running demo service and a demo window already launched and shown. Its
// snapshots are saved with the prefix DemoLooks.
class DemoLooksTest : public DemoFixture {
protected:
    DemoLooksTest()
        : DemoFixture(QStringLiteral("DemoLooks"))
    {
    }
    // The service is started before the launch, so it is already running when the demo's first
    // page is on screen.
    void SetUp() override
    {
        service_.Start();
        ASSERT_NO_FATAL_FAILURE(LaunchShown());
    }
    void TearDown() override
    {
        // Every alert named tkAlert is deleted, shown or closed, including those OpenResults only
        // closed.
        for (auto* alert : Window().findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            delete alert;
        }
        // The base TearDown runs last because it clears the platform, and Window(), used just
        // above, reads the current platform.
        DemoFixture::TearDown();
    }

    /// Where a view's widget sits in the window.
    QRect WindowRect(const tk::VisualElement& view)
    {
        // A view with no widget gets an empty QRect, which QRect::contains rejects, so the
        // containment checks fail instead of dereferencing null.
        QWidget* widget = Window().WidgetFor(view);
        // mapTo gives the widget's origin in window coordinates, the same frame as
        // Window().rect(), whose origin is (0,0).
        return widget ? QRect(widget->mapTo(&Window(), QPoint(0, 0)), widget->size()) : QRect();
    }
    void Settle()
    {
        // The 50 ms wait lets queued events run; LayoutNow then lays the window out at once, so
        // geometry read right after is current.
        QTest::qWait(50);
        Window().LayoutNow();
    }
    /// The results of `query`, as the query page opens them; the not-found alert, if any, is
    /// dismissed.
    std::shared_ptr<demo::ResultsPage> OpenResults(const std::string& query)
    {
        // The static QueryState is filled before the ResultsPage and its ResultsViewModel are
        // built, with the filter switch on for every results test.
        demo::QueryState::QueryText = query;
        demo::QueryState::QueryNumber = 0;
        demo::QueryState::FilterSwitchOn = true;
        auto results = std::make_shared<demo::ResultsPage>();
        // The binding context is a tk::Value holding a shared pointer to a fresh view model.
        results->SetBindingContext(tk::Value(std::make_shared<demo::ResultsViewModel>()));
        tk::Application::Current()->SetMainPage(results);
        // Closing only hides the alerts a search may raise, such as the not-found one for MAN999.
        // TearDown deletes them.
        for (auto* alert : Window().findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            alert->close();
        }
        // The layout is settled after the alerts go, so the geometry the tests read is the results
        // page's own.
        Settle();
        return results;
    }
    // Being a member of the derived class, the service is destroyed before DemoFixture's members.
    demo::testing::RunningService service_;
};

TEST_F(DemoLooksTest, Issue11_ALongRouteLeavesTheStateAndStopInTheSmallestWindow)
{
    // 320 by 568 is the smallest window this test checks.
    Window().resize(320, 568);
    auto query = std::make_shared<demo::QueryPage>();
    tk::Application::Current()->SetMainPage(query);
    Settle();
    auto* route = qobject_cast<QLineEdit*>(Window().WidgetFor(*query->TextEntry()));
    ASSERT_NE(route, nullptr);
    // The width is taken before any typing, so any growth caused by the 60 characters shows as a
    // difference.
    const int routeWidth = route->width();
    route->setFocus();
    QTest::keyClicks(route, QString(60, QLatin1Char('7')));
    // This shows the entry took all 60 keys before the width is compared.
    ASSERT_EQ(query->TextEntry()->Text(), std::string(60, '7'));
    Settle();

    Snapshot("long-route");
    EXPECT_EQ(route->width(), routeWidth) << "the route keeps its share and scrolls its text";
    // The window rect is in window coordinates, the same frame WindowRect returns.
    QRect window = Window().rect();
    for (const tk::VisualElement* input :
        std::initializer_list<const tk::VisualElement*> { query->FirstPicker().get(),
            query->TextEntry().get(), query->SecondPicker().get(), query->NumberEntry().get() }) {
        // Each of the four inputs must lie wholly inside the window. The type name tells which one
        // failed.
        EXPECT_TRUE(window.contains(WindowRect(*input))) << input->GetType().Name();
    }
    // The longest state still leaves the stop entry whole.
    query->SecondPicker()->SetSelectedIndex(12);
    // The new selection can change the row's layout, so it is settled before being measured again.
    Settle();
    Snapshot("longest-state");
    EXPECT_TRUE(window.contains(WindowRect(*query->NumberEntry())));
    // Containment alone would accept a stop entry squeezed to a sliver, so it must also stay wider
    // than 30 px.
    EXPECT_GT(WindowRect(*query->NumberEntry()).width(), 30);
}

TEST_F(DemoLooksTest, Issue11_TheFilterSwitchGreysTheStateAndStopItTurnsOff)
{
    auto query = std::make_shared<demo::QueryPage>();
    tk::Application::Current()->SetMainPage(query);
    Settle();
    // One click on the switch's widget toggles it. The assert below proves it ends off.
    QTest::mouseClick(Window().WidgetFor(*query->FilterSwitch()), Qt::LeftButton);
    ASSERT_FALSE(query->FilterSwitch()->IsToggled());
    Settle();
    Snapshot("filter-off");
    // Both inputs and the depot are checked against this single grab.
    QImage shot = Window().grab().toImage();
    for (const tk::VisualElement* input : std::initializer_list<const tk::VisualElement*> {
             query->SecondPicker().get(), query->NumberEntry().get() }) {
        EXPECT_FALSE(Window().WidgetFor(*input)->isEnabled());
        // The sample point is 3 px in from the right edge at mid-height. It lies inside the box,
        // clear of its border, and must match DisabledBackground exactly.
        QRect box = WindowRect(*input);
        EXPECT_EQ(shot.pixelColor(box.right() - 3, box.center().y()),
            tk::qt::InputLook::DisabledBackground)
            << input->GetType().Name();
    }
    QRect depot = WindowRect(*query->FirstPicker());
    EXPECT_EQ(shot.pixelColor(depot.right() - 3, depot.center().y()), QColor(Qt::white))
        << "the depot stays available";
}

TEST_F(DemoLooksTest, Issue11_TheSortArrowAndHeaderTextReadOnTheHeader)
{
    // MAN104 is a query expected to find rows, so the grid has records and a sort indicator to
    // check.
    auto results = OpenResults("MAN104");
    auto* grid = Find<grid::RecordGrid>(*results);
    ASSERT_NE(grid, nullptr);
    // A grid with no InternalRecords counts as 0 and fails this assert.
    ASSERT_GT(grid->InternalRecords() ? grid->InternalRecords()->Count() : 0u, 0u);
    auto column = grid->Columns()->At(0);
    ASSERT_TRUE(column->SortIndicator()->IsVisible()) << "the page sorts by the first column";
    Snapshot("header");
    QImage shot = Window().grab().toImage();
    // The fill is sampled from the first header cell, the same cell the sort arrow and the title
    // sit in.
    QRect cell = WindowRect(*grid->HeaderLayout()->Children().Views().front());
    // Clear of the focus ring the first header cell may wear.
    QColor fill = shot.pixelColor(cell.left() + 6, cell.top() + 6);
    // StrongestInk picks the colour in the indicator's rect that stands out most from the fill.
    // The 4.5 ratio is the WCAG minimum for normal text.
    QColor arrow = StrongestInk(shot, WindowRect(*column->SortIndicator()), fill);
    QColor text = StrongestInk(shot, WindowRect(*column->HeaderLabel()), fill);
    EXPECT_GE(ContrastRatio(arrow, fill), 4.5)
        << arrow.name().toStdString() << " on " << fill.name().toStdString();
    EXPECT_GE(ContrastRatio(text, fill), 4.5)
        << text.name().toStdString() << " on " << fill.name().toStdString();
    EXPECT_FALSE(grid->EmptyViewHost()->IsVisible()) << "rows to show: no empty view";
}

TEST_F(DemoLooksTest, RowsFollowAColumnWidenedByKeysOnItsTitle)
{
    auto results = OpenResults("MAN104");
    auto* grid = Find<grid::RecordGrid>(*results);
    ASSERT_NE(grid, nullptr);
    // The renderer is cast to ListViewRenderer to reach CellRect, which gives each body cell's
    // rectangle.
    auto* body = dynamic_cast<tk::qt::ListViewRenderer*>(Window().RendererFor(*grid->RecordList()));
    ASSERT_NE(body, nullptr);
    // This gives a header cell's rectangle in global screen coordinates, by index.
    auto title = [&](std::size_t column) {
        QWidget* cell = Window().WidgetFor(*grid->HeaderLayout()->Children().Views().at(column));
        return QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size());
    };
    // Empty while every shown row paints the Tracking and Booked cells under their titles.
    auto rowsOff = [&] {
        std::string off;
        // Only realised rows are checked, since only they have cells to measure.
        for (const auto& row : grid->RecordList()->RealisedRows()) {
            for (int column : { 1, 2 }) {
                QRect cell = body->CellRect(row.Index, column);
                QRect head = title(std::size_t(column));
                // Left edge and width must both match. A cell at 120+80 under a title at 120+96
                // appends "row 0 column 1 at 120+80 under 120+96; ".
                if (cell.left() != head.left() || cell.width() != head.width()) {
                    off += "row " + std::to_string(row.Index) + " column " + std::to_string(column)
                        + " at " + std::to_string(cell.left()) + "+" + std::to_string(cell.width())
                        + " under " + std::to_string(head.left()) + "+"
                        + std::to_string(head.width()) + "; ";
                }
            }
        }
        // Returning the text lets a failing EXPECT_EQ print every misplaced cell, not just the
        // first.
        return off;
    };
    // True while the rows on the screen (what the window last painted) are what painting
    // them afresh shows.
    auto rowsPainted = [&] {
        QWidget* rows = Window().WidgetFor(*grid->RecordList());
        QRect area(rows->mapTo(&Window(), QPoint(0, 0)), rows->size());
        // grabWindow reads what the screen shows now, that is, what was last painted.
        // Window().grab renders the same area afresh.
        QImage onScreen
            = Window()
                  .screen()
                  ->grabWindow(Window().winId(), area.x(), area.y(), area.width(), area.height())
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32);
        // Both images are converted to RGB32, so only pixel differences, not format differences,
        // make them unequal.
        return onScreen == Window().grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_FALSE(grid->RecordList()->RealisedRows().empty());
    ASSERT_EQ(rowsOff(), "");
    ASSERT_TRUE(QTest::qWaitFor(rowsPainted));

    QWidget* tracking = Window().WidgetFor(*grid->HeaderLayout()->Children().Views().at(1));
    // The Ctrl+Right keys below go to the focused widget, so the Tracking title must hold focus
    // first.
    tracking->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracking->hasFocus(); }));
    // The title's width before widening is the baseline for the expected growth.
    const int before = title(1).width();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    }
    // Three presses of 16 px each: a 96 px title should reach 144 px, within 1 px.
    EXPECT_NEAR(grid->Columns()->At(1)->Width().Value(), before + 3 * 16, 1);
    // The header's geometry can lag the column's Width value, so the test waits for the title to
    // reach the new width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title(1).width() >= before + 3 * 16 - 1; }));
    Snapshot("widened");
    EXPECT_EQ(rowsOff(), "");
    // qWaitFor polls until the screen matches a fresh paint, or until its default timeout of five
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor(rowsPainted)) << "rows painted as before the change";
}

TEST_F(DemoLooksTest, Issue11_ASearchThatFindsNothingSaysSoUnderTheHeader)
{
    auto results = OpenResults("MAN999");
    auto* grid = Find<grid::RecordGrid>(*results);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->EmptyViewHost()->IsVisible());
    // The empty view's content must be a Label; anything else fails the assert.
    auto* message = dynamic_cast<tk::Label*>(grid->EmptyViewHost()->Content().get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Text(), std::string(AppTexts::NotFoundMessage));
    QWidget* widget = Window().WidgetFor(*message);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    Snapshot("no-match");
    QRect shown = WindowRect(*message);
    // The message must start at or below the header's bottom and end within the grid, so it sits
    // under the header.
    EXPECT_GE(shown.top(), WindowRect(*grid->HeaderLayout()).bottom());
    EXPECT_LE(shown.bottom(), WindowRect(*grid).bottom());
    QImage shot = Window().grab().toImage();
    // The background is sampled 1 px inside the message's top-left corner. A message that is not
    // drawn has no ink there with enough contrast.
    QColor background = shot.pixelColor(shown.left() + 1, shown.top() + 1);
    EXPECT_GE(ContrastRatio(StrongestInk(shot, shown, background), background), 4.5)
        << "the message is drawn and can be read";
}

TEST_F(DemoLooksTest, Issue22_AShortWindowGivesTheGridRoomForItsRows)
{
    // A window 390 wide and 400 high.
    Window().resize(390, 400);
    auto results = OpenResults("MAN104");
    auto* body = Find<tk::ListView>(*results);
    ASSERT_NE(body, nullptr);
    // More than five items means the list has enough rows to fill the viewport.
    ASSERT_GT(body->ItemCount(), 5u);
    Snapshot("short-window");
    // The visible height divided by the row height must be at least 4. For example, a 200 px
    // viewport with 48 px rows gives about 4.17.
    EXPECT_GE(body->ViewportHeight() / body->ActualRowHeight(), 4.0) << "rows in view";
    const QRect window = Window().rect();
    // The title, status and short text labels must stay visible and inside the short window.
    for (const tk::Label* kept :
        { &results->TitleLabel(), &results->StatusLabel(), &results->ShortTextLabel() }) {
        EXPECT_TRUE(kept->IsVisible());
        EXPECT_TRUE(window.contains(WindowRect(*kept)));
    }
    EXPECT_TRUE(window.contains(
        QRect(Button("Sign out")->mapTo(&Window(), QPoint(0, 0)), Button("Sign out")->size())));

    // A tall window shows the whole summary again.
    Window().resize(390, 844);
    // After the resize, the layout is settled before the summary labels are checked.
    Settle();
    EXPECT_TRUE(results->Text4Label().IsVisible());
    EXPECT_TRUE(results->ValueLabel().IsVisible());
}

} // namespace
} // namespace host::test
