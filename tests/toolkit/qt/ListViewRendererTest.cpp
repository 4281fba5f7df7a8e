// The list view on the Qt platform: rows' texts on screen, widgets only for realised rows and
// reused while scrolling (wheel and drag), a click selects a row, and pulling down at the top
// (or F5) refreshes with a visible indicator while the list refreshes.
#include <set>

#include <QMouseEvent>
#include <QWheelEvent>

#include "tests/toolkit/qt/UiFixture.h"
#include "toolkit/Binding.h"
#include "toolkit/Command.h"
#include "toolkit/List.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ViewCell.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/SpinnerWidget.h"
#include "toolkit/views/Label.h"

namespace tk::qt::test {
namespace {

std::shared_ptr<List> Rows(int count)
{
    std::vector<Value> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        items.emplace_back(std::string("Row ") + std::to_string(i));
    }
    return std::make_shared<List>(std::move(items));
}

/// A cell showing its item in a label, as list pages make them.
std::shared_ptr<DataTemplate> LabelCells()
{
    return std::make_shared<DataTemplate>([] {
        auto label = std::make_shared<Label>();
        label->SetBinding(Label::TextProperty, std::make_shared<Binding>("."));
        label->SetVerticalTextAlignment(TextAlignment::Center);
        auto cell = std::make_shared<ViewCell>();
        cell->SetView(label);
        return std::static_pointer_cast<Object>(cell);
    });
}

class ListPageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        list->SetItemsSource(Value(Rows(10000)));
        list->SetItemTemplate(LabelCells());
        page->SetContent(list);
        Qt().PresentMainPage(page);
    }

    ListViewRenderer& Renderer()
    {
        return *static_cast<ListViewRenderer*>(Window().RendererFor(*list));
    }
    QWidget* Viewport() { return Renderer().Viewport(); }
    /// The texts of the row labels shown, top to bottom.
    QStringList ShownTexts()
    {
        std::vector<std::pair<int, QString>> shown;
        for (const auto& row : list->RealisedRows()) {
            auto* view = static_cast<ViewCell&>(*row.Cell).View().get();
            QWidget* label = Window().WidgetFor(*view);
            QPoint top = label->mapTo(Viewport(), QPoint(0, 0));
            if (label->isVisibleTo(&Window()) && top.y() + label->height() > 0
                && top.y() < Viewport()->height()) {
                shown.emplace_back(top.y(), label->accessibleName());
            }
        }
        std::sort(shown.begin(), shown.end());
        QStringList texts;
        for (const auto& [y, text] : shown) {
            texts << text;
        }
        return texts;
    }
    /// Every widget under the list, by identity.
    std::set<QWidget*> ListWidgets()
    {
        auto all = Viewport()->findChildren<QWidget*>();
        return { all.begin(), all.end() };
    }
    void Wheel(int notches)
    {
        QPoint centre = Viewport()->rect().center();
        QWheelEvent wheel(centre, Viewport()->mapToGlobal(centre), QPoint(),
            QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Viewport(), &wheel);
    }
    /// Presses at `from`, moves in steps to `to` and releases (viewport coordinates).
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 5; ++step) {
            QTest::mouseMove(Viewport(), from + (to - from) * step / 5);
        }
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
    }

    std::shared_ptr<ContentPage> page = std::make_shared<ContentPage>();
    std::shared_ptr<ListView> list
        = std::make_shared<ListView>(ListViewCachingStrategy::RecycleElement);
};

TEST_F(ListPageTest, RowsTextsAreOnScreenInOrder)
{
    QStringList texts = ShownTexts();
    int rowsInView = int(std::ceil(844.0 / ListView::DefaultRowHeight));
    ASSERT_EQ(texts.size(), rowsInView);
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], QString("Row %1").arg(i));
    }
    EXPECT_LE(list->RealisedRows().size(), std::size_t(rowsInView) + 2 * ListView::Overscan);
}

TEST_F(ListPageTest, TheWheelAndADragScrollAndWidgetsAreReused)
{
    Wheel(3);
    EXPECT_EQ(list->ScrollY(), 360);
    EXPECT_EQ(ShownTexts().front(), "Row 9");
    Drag({ 100, 600 }, { 100, 200 });
    EXPECT_EQ(list->ScrollY(), 760);
    EXPECT_EQ(ShownTexts().front(), "Row 19");

    // Warmed up: from here on, scrolling only moves and rebinds the widgets there are.
    auto widgets = ListWidgets();
    std::size_t realised = Window().RealisedCount();
    for (int i = 0; i < 40; ++i) {
        Wheel(i % 3 == 2 ? -2 : 7);
        ASSERT_EQ(Window().RealisedCount(), realised);
        auto now = ListWidgets();
        ASSERT_TRUE(std::includes(widgets.begin(), widgets.end(), now.begin(), now.end()))
            << "a widget was made while scrolling";
    }
    int top = int(list->ScrollY() / ListView::DefaultRowHeight);
    EXPECT_GT(top, 100);
    EXPECT_EQ(ShownTexts().front(), QString("Row %1").arg(top));

    Wheel(-100000);
    EXPECT_EQ(list->ScrollY(), 0) << "the content stops at its top";
    Wheel(100000);
    EXPECT_EQ(list->ScrollY(), list->ContentHeight() - list->ViewportHeight());
    EXPECT_EQ(ShownTexts().back(), "Row 9999");
}

TEST_F(ListPageTest, AClickOnARowSelectsIt)
{
    std::vector<std::int32_t> tapped;
    list->ItemTapped.Add(
        [&](Object&, const ItemTappedEventArgs& args) { tapped.push_back(args.ItemIndex); });
    Wheel(1);
    // Click on the label of the third row shown, as a person would.
    QPoint inThirdRow(60, int(2 * ListView::DefaultRowHeight - list->ScrollY() + 120 + 20));
    QWidget* under = Viewport()->childAt(inThirdRow);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(Viewport(), inThirdRow));
    EXPECT_EQ(tapped, (std::vector<std::int32_t> { 5 }));
    EXPECT_EQ(list->SelectedItem().As<std::string>(), "Row 5");
    // The selected row is shaded (looked at clear of the focus ring the clicked list now has).
    QImage shot = Window().grab().toImage();
    QPoint rowEdge = Viewport()->mapTo(&Window(), QPoint(Viewport()->width() - 12, inThirdRow.y()));
    EXPECT_NE(shot.pixelColor(rowEdge), QColor(Qt::white));
}

TEST_F(ListPageTest, PullingDownAtTheTopRefreshesWithAVisibleIndicator)
{
    int commands = 0;
    int refreshing = 0;
    list->SetIsPullToRefreshEnabled(true);
    list->SetRefreshCommand(std::make_shared<Command>([&](const Value&) { ++commands; }));
    list->Refreshing.Add([&](Object&, const EventArgs&) { ++refreshing; });
    auto* indicator = qobject_cast<SpinnerWidget*>(Renderer().RefreshIndicator());
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isVisible());

    Drag({ 100, 100 }, { 100, 130 });
    EXPECT_EQ(commands, 0) << "a short pull does not refresh";
    EXPECT_FALSE(indicator->isVisible());

    Drag({ 100, 100 }, { 100, 100 + int(ListViewRenderer::PullThreshold) + 20 });
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(refreshing, 1);
    EXPECT_EQ(list->ScrollY(), 0);
    EXPECT_TRUE(list->IsRefreshing());
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(indicator->IsSpinning());
    int phase = indicator->Phase();
    EXPECT_TRUE(WaitFor([&] { return indicator->Phase() != phase; }));

    list->SetIsRefreshing(false);
    EXPECT_FALSE(indicator->isVisible());

    QTest::keyClick(&Window(), Qt::Key_F5);
    EXPECT_EQ(commands, 2) << "F5 refreshes too";
    EXPECT_TRUE(indicator->isVisible());
    list->SetIsRefreshing(false);

    Wheel(2);
    Drag({ 100, 100 }, { 100, 400 });
    EXPECT_EQ(commands, 2) << "dragging down below the top scrolls back instead";
    EXPECT_EQ(list->ScrollY(), 0);
}

TEST_F(ListPageTest, RowsWithoutATemplateShowTheirItems)
{
    auto plain = std::make_shared<ListView>();
    plain->SetItemsSource(Value(Rows(3)));
    page->SetContent(plain);
    ASSERT_TRUE(WaitFor([&] { return Window().RendererFor(*plain) != nullptr; }));
    auto* renderer = static_cast<ListViewRenderer*>(Window().RendererFor(*plain));
    QStringList names;
    for (auto* row : renderer->Viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (row->isVisible()) {
            names << row->accessibleName();
        }
    }
    names.sort();
    EXPECT_EQ(names, (QStringList { "Row 0", "Row 1", "Row 2" }));
}

} // namespace
} // namespace tk::qt::test
