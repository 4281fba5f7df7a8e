// What the input controls and labels look like in their states: a picker's drop-down shows
// every item whole, unavailable inputs are greyed, placeholders can be read, and text cut by
// its cell ends in an ellipsis. Checked on the pixels the window shows.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "tests/toolkit/qt/ContrastRatio.h"
#include "tests/toolkit/qt/UiFixture.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/qt/InputLook.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/Picker.h"
#include "toolkit/views/Switch.h"

namespace tk::qt::test {
namespace {

class ControlLooksTest : public UiTest {
protected:
    void Show()
    {
        page->SetContent(canvas);
        Qt().PresentMainPage(page);
    }
    template <class W = QWidget> W* WidgetOf(const VisualElement& view)
    {
        return qobject_cast<W*>(Window().WidgetFor(view));
    }
    /// The fill of an input box: just inside its right border, where no text reaches.
    static QColor Fill(const QImage& shot)
    {
        return shot.pixelColor(shot.width() - 4, shot.height() / 2);
    }
    /// How many columns of `area` hold ink that stands out from `background`.
    static int InkWidth(const QImage& shot, const QRect& area, const QColor& background)
    {
        int first = -1;
        int last = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y <= area.bottom(); ++y) {
                if (ContrastRatio(shot.pixelColor(x, y), background) > 1.5) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return first < 0 ? 0 : last - first + 1;
    }

    std::shared_ptr<ContentPage> page = std::make_shared<ContentPage>();
    std::shared_ptr<Canvas> canvas = std::make_shared<Canvas>();
};

TEST_F(ControlLooksTest, Issue11_APickerDropDownShowsEveryItemWholeAndTheCurrentOne)
{
    auto picker = std::make_shared<Picker>();
    picker->SetItems({ "BHM", "MAN", "Manchester Trafford Park", "GLA" });
    picker->SetSelectedIndex(1);
    canvas->Add(picker, { 10, 10, 50, 32 });
    Show();
    auto* combo = WidgetOf<QComboBox>(*picker);
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    QAbstractItemView* list = combo->view();
    QTest::qWait(50);
    QImage shot = list->viewport()->grab().toImage();
    QFontMetrics metrics(list->font());
    for (int row = 0; row < combo->count(); ++row) {
        QRect item = list->visualRect(combo->model()->index(row, 0));
        ASSERT_TRUE(list->viewport()->rect().contains(item)) << row << " lies in the drop-down";
        // The item's own background, at its far end where no text reaches.
        QColor background = shot.pixelColor(item.right() - 1, item.center().y());
        // Elided text ("Manchester Tra…") would draw less ink than the whole text is wide.
        EXPECT_GE(InkWidth(shot, item.adjusted(0, 0, -2, 0), background),
            metrics.horizontalAdvance(combo->itemText(row)) - 4)
            << combo->itemText(row).toStdString();
    }
    combo->hidePopup();
}

TEST_F(ControlLooksTest, Issue11_UnavailableInputsAreDrawnGreyed)
{
    auto entry = std::make_shared<Entry>();
    entry->SetText("12345");
    auto picker = std::make_shared<Picker>();
    picker->SetItems({ "Any state", "Delivered" });
    picker->SetSelectedIndex(0);
    auto toggle = std::make_shared<Switch>();
    toggle->SetIsToggled(true);
    canvas->Add(entry, { 10, 10, 120, 32 });
    canvas->Add(picker, { 10, 60, 120, 32 });
    canvas->Add(toggle, { 10, 110, 51, 31 });
    Show();

    for (const std::shared_ptr<View>& view :
        std::initializer_list<std::shared_ptr<View>> { entry, picker, toggle }) {
        QWidget* widget = WidgetOf(*view);
        ASSERT_NE(widget, nullptr);
        QImage available = widget->grab().toImage();
        view->SetIsEnabled(false);
        EXPECT_FALSE(widget->isEnabled());
        QImage unavailable = widget->grab().toImage();
        EXPECT_NE(available, unavailable) << view->GetType().Name() << " looks the same";
        if (view == toggle) {
            continue;
        }
        // A grey fill, and text that stands out less than it did but can still be read.
        EXPECT_EQ(Fill(available), QColor(Qt::white)) << view->GetType().Name();
        EXPECT_EQ(Fill(unavailable), InputLook::DisabledBackground) << view->GetType().Name();
        QRect text = unavailable.rect().adjusted(4, 4, -4, -4);
        double before
            = ContrastRatio(StrongestInk(available, text, Fill(available)), Fill(available));
        double after
            = ContrastRatio(StrongestInk(unavailable, text, Fill(unavailable)), Fill(unavailable));
        EXPECT_LT(after, before - 2) << view->GetType().Name();
        EXPECT_GE(after, 3) << view->GetType().Name();
        view->SetIsEnabled(true);
        EXPECT_EQ(Fill(widget->grab().toImage()), QColor(Qt::white)) << "available again";
    }
}

TEST_F(ControlLooksTest, Issue11_PlaceholdersStandOutAtLeast3To1)
{
    auto entry = std::make_shared<Entry>();
    entry->SetPlaceholder("Stop");
    auto tinted = std::make_shared<Entry>();
    tinted->SetPlaceholder("Route");
    tinted->SetBackgroundColor(Color::FromHex("#FFF2F2F7"));
    auto picker = std::make_shared<Picker>();
    picker->SetTitle("Region");
    picker->SetItems({ "North", "South" });
    canvas->Add(entry, { 10, 10, 120, 32 });
    canvas->Add(tinted, { 10, 60, 120, 32 });
    canvas->Add(picker, { 10, 110, 120, 32 });
    Show();

    for (const std::shared_ptr<View>& view :
        std::initializer_list<std::shared_ptr<View>> { entry, tinted, picker }) {
        QImage shot = WidgetOf(*view)->grab().toImage();
        QColor fill = Fill(shot);
        QColor ink = StrongestInk(shot, shot.rect().adjusted(4, 4, -4, -4), fill);
        EXPECT_GE(ContrastRatio(ink, fill), 3.0)
            << view->GetType().Name() << " " << ink.name().toStdString() << " on "
            << fill.name().toStdString();
    }
}

TEST_F(ControlLooksTest, Issue11_TextCutByItsCellEndsInAnEllipsisAtTheCellsEdge)
{
    // Labels laid out wider than the cell around them, as a row lays out a long value: one that
    // truncates, and one that wraps at words (as grid cells do) in a cell one line high.
    const QString text = QStringLiteral("DD0007025550 DD0190489135");
    const LineBreakMode modes[] = { LineBreakMode::TailTruncation, LineBreakMode::WordWrap };
    std::vector<std::shared_ptr<Label>> labels;
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        auto cell = std::make_shared<Canvas>();
        auto label = std::make_shared<Label>();
        label->SetText(text.toStdString());
        label->SetFontSize(14);
        label->SetLineBreakMode(modes[i]);
        cell->Add(label, { 0, 0, 300, 24 });
        canvas->Add(cell, { 10, 10 + 40 * double(i), 80, 24 });
        labels.push_back(label);
    }
    Show();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "tail truncation" : "word wrap");
        QWidget* widget = WidgetOf(*labels[i]);
        ASSERT_NE(widget, nullptr);
        QImage shot = Window().grab().toImage().copy(10, 10 + 40 * int(i), 80, 24);

        // What the cell should show, drawn the same way: the text elided to the cell's width.
        auto drawn = [&](const QString& shown) {
            QImage picture(shot.size(), shot.format());
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(widget->font());
            painter.setPen(Qt::black);
            painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignTop, shown);
            return picture;
        };
        auto differing = [&](const QImage& expected) {
            int count = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    count += ContrastRatio(shot.pixelColor(x, y), expected.pixelColor(x, y)) > 1.5;
                }
            }
            return count;
        };
        QString elided = widget->fontMetrics().elidedText(text, Qt::ElideRight, 80);
        ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
        EXPECT_LE(differing(drawn(elided)), 8) << "the cell shows the text with its ellipsis";
        EXPECT_GT(differing(drawn(text)), 20) << "the text merely cut off would look different";
    }
}

} // namespace
} // namespace tk::qt::test
