// The list view on the Qt platform: rows' texts on screen, widgets only for realised rows and
// reused while scrolling (wheel and drag), a click selects a row, and pulling down at the top
// (or F5) refreshes with a visible indicator while the list refreshes. Rows that lay out plain
// views paint them themselves, exactly as a widget per view would.
#include <set>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "tests/toolkit/qt/UiFixture.h"
#include "toolkit/Binding.h"
#include "toolkit/Command.h"
#include "toolkit/List.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ViewCell.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/SpinnerWidget.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Grid.h"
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

/// Rows as a grid lays out a record: a line-coloured layout with one cell per column, each a
/// content view holding a label, in several alignments, fonts and line-break modes (with texts
/// that need wrapping or eliding). With `hiddenBox` the row also holds a hidden box view, which
/// paints nothing but is no plain view: such rows keep a widget per view.
std::shared_ptr<DataTemplate> RecordRows(bool hiddenBox)
{
    return std::make_shared<DataTemplate>([hiddenBox] {
        auto row = std::make_shared<Grid>();
        row->SetBackgroundColor(Color::Gray);
        row->SetColumnSpacing(1);
        row->SetRowSpacing(0);
        row->SetPadding(Thickness(1));
        const struct {
            TextAlignment Alignment;
            LineBreakMode Mode;
            double Size;
            FontAttributes Attributes;
            Color Background;
        } columns[] = {
            { TextAlignment::Start, LineBreakMode::WordWrap, 14, FontAttributes::None,
                Color::White },
            { TextAlignment::Center, LineBreakMode::TailTruncation, 17, FontAttributes::Bold,
                Color::FromRgba(255, 255, 224) },
            { TextAlignment::End, LineBreakMode::MiddleTruncation, 12, FontAttributes::Italic,
                Color::Default() },
        };
        int column = 0;
        for (const auto& look : columns) {
            row->ColumnDefinitions()->Add(
                Value(std::make_shared<ColumnDefinition>(GridLength::Star(1 + column))));
            auto label = std::make_shared<Label>();
            label->SetBinding(Label::TextProperty, std::make_shared<Binding>("."));
            label->SetHorizontalOptions(LayoutOptions::Fill);
            label->SetVerticalOptions(LayoutOptions::Fill);
            label->SetHorizontalTextAlignment(look.Alignment);
            label->SetVerticalTextAlignment(TextAlignment::Center);
            label->SetLineBreakMode(look.Mode);
            label->SetFontSize(look.Size);
            label->SetFontAttributes(look.Attributes);
            label->SetTextColor(column == 1 ? Color::FromRgba(139, 0, 0) : Color::Black);
            auto cell = std::make_shared<ContentView>();
            cell->SetBackgroundColor(look.Background);
            cell->SetContent(label);
            row->Children().Add(Value(cell));
            Grid::SetColumn(*cell, column++);
        }
        if (hiddenBox) {
            auto box = std::make_shared<BoxView>();
            box->SetIsVisible(false);
            row->Children().Add(Value(box));
        }
        auto cell = std::make_shared<ViewCell>();
        cell->SetView(row);
        return std::static_pointer_cast<Object>(cell);
    });
}

std::shared_ptr<List> RecordTexts(int count)
{
    std::vector<Value> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Every third text fits its cells; the others need wrapping or eliding.
        std::string text = "Parcel " + std::to_string(i);
        items.emplace_back(
            i % 3 == 0 ? text : text + " for Mrs Grace Wilson, 94 Wilmslow Road, Manchester");
    }
    return std::make_shared<List>(std::move(items));
}

/// Two lists side by side on the same records: rows of plain views on the left, the same rows
/// with a widget per view on the right.
class PlainRowsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto records = RecordTexts(500);
        painted->SetItemsSource(Value(records));
        painted->SetItemTemplate(RecordRows(false));
        widgets->SetItemsSource(Value(records));
        widgets->SetItemTemplate(RecordRows(true));
        auto sides = std::make_shared<Grid>();
        sides->SetColumnSpacing(0);
        sides->ColumnDefinitions()->Add(Value(std::make_shared<ColumnDefinition>(195.0)));
        sides->ColumnDefinitions()->Add(Value(std::make_shared<ColumnDefinition>(195.0)));
        sides->Children().Add(Value(painted));
        sides->Children().Add(Value(widgets));
        Grid::SetColumn(*widgets, 1);
        page->SetContent(sides);
        Qt().PresentMainPage(page);
        ASSERT_TRUE(WaitFor([&] {
            return Window().RendererFor(*painted) != nullptr
                && Window().RendererFor(*widgets) != nullptr;
        }));
        // Neither list wears the focus ring, which would tell them apart.
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
    }

    ListViewRenderer& RendererOf(const ListView& list)
    {
        return *static_cast<ListViewRenderer*>(Window().RendererFor(list));
    }
    /// What the window shows of `list` now: read back from the screen, so only what was
    /// repainted after a change shows the change.
    QImage Picture(const ListView& list)
    {
        QCoreApplication::processEvents();
        QWidget* viewport = RendererOf(list).Viewport();
        QRect shown(viewport->mapTo(&Window(), QPoint(0, 0)), viewport->size());
        return Window()
            .screen()
            ->grabWindow(Window().winId(), shown.x(), shown.y(), shown.width(), shown.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    /// How many pixels of the two lists differ, and where the first one is.
    std::pair<int, QPoint> Differences()
    {
        QImage left = Picture(*painted);
        QImage right = Picture(*widgets);
        if (left.size() != right.size()) {
            return { -1, {} };
        }
        int count = 0;
        QPoint first;
        for (int y = 0; y < left.height(); ++y) {
            for (int x = 0; x < left.width(); ++x) {
                if (left.pixel(x, y) != right.pixel(x, y) && count++ == 0) {
                    first = { x, y };
                }
            }
        }
        return { count, first };
    }
    static const View& LabelOf(const ListView& list, std::size_t row, std::size_t column)
    {
        const auto& view = *static_cast<ViewCell&>(*list.RealisedCell(row)).View();
        const auto& cell = *view.LogicalChildren().at(column);
        return static_cast<const View&>(*cell.LogicalChildren().front());
    }

    std::shared_ptr<ContentPage> page = std::make_shared<ContentPage>();
    std::shared_ptr<ListView> painted
        = std::make_shared<ListView>(ListViewCachingStrategy::RecycleElement);
    std::shared_ptr<ListView> widgets
        = std::make_shared<ListView>(ListViewCachingStrategy::RecycleElement);
};

TEST_F(PlainRowsTest, RowsOfPlainViewsLookExactlyAsWithAWidgetPerView)
{
    // The widget per view is really there on one side only.
    EXPECT_NE(Window().WidgetFor(LabelOf(*widgets, 0, 0)), nullptr);
    EXPECT_EQ(Window().WidgetFor(LabelOf(*painted, 0, 0)), nullptr);
    auto under = RendererOf(*painted).Viewport()->findChildren<QWidget*>();
    EXPECT_LE(under.size(), painted->RealisedRows().size() + 1) << "a widget per row at most";

    auto [differences, where] = Differences();
    EXPECT_EQ(differences, 0) << "first at " << where.x() << "," << where.y();
    // The row's line colour shows through its padding: the rows are painted at all.
    EXPECT_EQ(Picture(*painted).pixelColor(0, 5), ToQColor(Color::Gray));

    // Scrolled: rows recycled onto other records repaint with their new texts.
    for (auto* list : { painted.get(), widgets.get() }) {
        list->ScrollTo(7 * ListView::DefaultRowHeight + 13);
    }
    QCoreApplication::processEvents();
    std::tie(differences, where) = Differences();
    EXPECT_EQ(differences, 0) << "first at " << where.x() << "," << where.y();

    // A view that changes repaints its row, as its own widget would.
    QImage unchanged = Picture(*painted);
    std::size_t row = painted->RealisedRows().front().Index + 2;
    for (auto* list : { painted.get(), widgets.get() }) {
        auto& label = const_cast<Label&>(static_cast<const Label&>(LabelOf(*list, row, 1)));
        label.SetTextColor(Color::FromRgba(0, 0, 255));
        label.SetText(std::string("Changed"));
        auto& cell = static_cast<ViewCell&>(*list->RealisedCell(row));
        static_cast<View&>(*cell.View()->LogicalChildren().at(2))
            .SetBackgroundColor(Color::FromRgba(255, 192, 203));
    }
    EXPECT_NE(Picture(*painted), unchanged);
    std::tie(differences, where) = Differences();
    EXPECT_EQ(differences, 0) << "first at " << where.x() << "," << where.y();
}

TEST_F(PlainRowsTest, AssistiveToolsReadPaintedCellsAsTheyReadWidgets)
{
    auto& left = RendererOf(*painted);
    auto& right = RendererOf(*widgets);
    ASSERT_EQ(left.ColumnCount(), 3);
    for (std::size_t row : { std::size_t(0), std::size_t(1), std::size_t(4) }) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(left.CellText(row, column), right.CellText(row, column));
            EXPECT_FALSE(left.CellText(row, column).isEmpty());
            QRect painted = left.CellRect(row, column);
            QRect shown = right.CellRect(row, column);
            EXPECT_FALSE(painted.isEmpty());
            EXPECT_EQ(painted.size(), shown.size());
            EXPECT_EQ(painted.translated(195, 0).topLeft(), shown.topLeft());
        }
    }
    EXPECT_EQ(left.CellText(0, 0), "Parcel 0");
}

TEST_F(PlainRowsTest, RowsWithViewsThatTakeTapsKeepTheirWidgets)
{
    auto tappable = std::make_shared<ListView>(ListViewCachingStrategy::RecycleElement);
    int taps = 0;
    tappable->SetItemsSource(Value(RecordTexts(3)));
    tappable->SetItemTemplate(std::make_shared<DataTemplate>([&taps] {
        auto row = std::make_shared<Grid>();
        auto label = std::make_shared<Label>();
        label->SetBinding(Label::TextProperty, std::make_shared<Binding>("."));
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->Tapped.Add([&taps](Object&, const EventArgs&) { ++taps; });
        label->AddGestureRecognizer(tap);
        row->Children().Add(Value(label));
        auto cell = std::make_shared<ViewCell>();
        cell->SetView(row);
        return std::static_pointer_cast<Object>(cell);
    }));
    page->SetContent(tappable);
    ASSERT_TRUE(WaitFor([&] { return Window().RendererFor(*tappable) != nullptr; }));
    const auto& row = *static_cast<ViewCell&>(*tappable->RealisedCell(1)).View();
    QWidget* label = Window().WidgetFor(static_cast<const View&>(*row.LogicalChildren().front()));
    ASSERT_NE(label, nullptr) << "a view that takes taps has its own widget";
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

} // namespace
} // namespace tk::qt::test
