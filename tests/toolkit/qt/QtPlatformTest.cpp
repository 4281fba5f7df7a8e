// The Qt platform's services and its mirror of the view tree: widgets at the toolkit's Bounds,
// coalesced layout passes, real text measurement, image decoding, the dispatcher and timers
// on the UI thread, non-blocking alerts, taps, and errors shown instead of crashing.
#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPointer>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include "tests/toolkit/qt/UiFixture.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/ImageSource.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/views/Entry.h"

namespace tk::qt::test {
namespace {

using QtPlatformTest = UiTest;

std::shared_ptr<View> ColouredView(Color colour)
{
    auto view = std::make_shared<View>();
    view->SetBackgroundColor(colour);
    return view;
}

// Each view's widget takes the view's Bounds, rounded to whole pixels, as its geometry under the
// widget of its parent view. The canvas root fills the 390 by 844 window.
TEST_F(QtPlatformTest, WidgetsMirrorBoundsVisibilityAndTheTree)
{
    auto canvas = std::make_shared<Canvas>();
    // Solid colours let the test find each view in a grab of the window by the colour of a single
    // pixel.
    auto red = ColouredView(Color(1, 0, 0));
    auto blue = ColouredView(Color(0, 0, 1));
    canvas->Add(red, { 10, 20, 100.4, 50.6 });
    canvas->Add(blue, { 0, 70, 390, 30 });
    Window().SetRoot(canvas);

    ASSERT_NE(Window().WidgetFor(*canvas), nullptr);
    EXPECT_EQ(Window().WidgetFor(*canvas)->geometry(), QRect(0, 0, 390, 844));
    QPointer<QWidget> redWidget = Window().WidgetFor(*red);
    ASSERT_TRUE(redWidget);
    // The fractional bounds round to whole pixels: a width of 100.4 becomes 100 and a height of
    // 50.6 becomes 51.
    EXPECT_EQ(redWidget->geometry(), QRect(10, 20, 100, 51));
    EXPECT_EQ(redWidget->parentWidget(), Window().WidgetFor(*canvas));
    // Pixel (50, 40) falls inside red's span of x 10 to 110 and y 20 to 71, so the window shows
    // red there.
    EXPECT_EQ(Window().grab().toImage().pixelColor(50, 40), QColor(255, 0, 0));

    // After the move, blue covers x 5 to 55 and y 200 to 260, which holds pixel (20, 220). The
    // widget may update in a later turn, so the test waits for its y.
    canvas->Move(*blue, { 5, 200, 50, 60 });
    blue->SetBackgroundColor(Color(0, 1, 0));
    ASSERT_TRUE(WaitFor([&] { return Window().WidgetFor(*blue)->y() == 200; }));
    EXPECT_EQ(Window().grab().toImage().pixelColor(20, 220), QColor(0, 255, 0));

    red->SetIsVisible(false);
    ASSERT_TRUE(WaitFor([&] { return redWidget->isHidden(); }));
    // The QPointer goes null once the removed view's widget is deleted. That leaves two realised
    // widgets: the canvas and blue.
    canvas->Remove(*red);
    ASSERT_TRUE(WaitFor([&] { return redWidget.isNull(); }));
    EXPECT_EQ(Window().RealisedCount(), 2u);
}

// Layout passes are asked for only from views under the window's root. A tree that is not shown
// yet gets laid out when it is added to the shown one.
TEST_F(QtPlatformTest, OnlyViewsOfTheShownTreeAskForALayoutPass)
{
    // The shown page sits under an owner of its own, as an application's main page does.
    auto owner = std::make_shared<Canvas>();
    auto canvas = std::make_shared<Canvas>();
    auto inside = std::make_shared<Canvas>();
    owner->Add(canvas, { 0, 0, 390, 844 });
    canvas->Add(inside, { 10, 10, 100, 100 });
    Window().SetRoot(canvas);
    // Flushes the first layout pass, so `before` counts passes from a settled state.
    QCoreApplication::processEvents();
    int before = canvas->LayoutPasses;

    // A view still being built, outside the window's tree, is laid out once it joins it.
    auto building = std::make_shared<Canvas>();
    building->Add(std::make_shared<Canvas>(), { 0, 0, 10, 10 });
    // `building` has no parent in the window's tree, so this invalidation must not start a pass on
    // the shown canvas.
    building->InvalidateMeasure();
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->LayoutPasses, before);

    inside->InvalidateMeasure();
    ASSERT_TRUE(WaitFor([&] { return canvas->LayoutPasses > before; }))
        << "a view of the shown page is laid out again";
    // Adding the tree under the shown canvas gives it a pass, and that pass places it at x 200.
    canvas->Add(building, { 200, 200, 50, 50 });
    ASSERT_TRUE(WaitFor([&] { return building->LayoutPasses > 0; }));
    EXPECT_EQ(building->Bounds().X, 200);
}

// Five invalidations made in one turn lead to a single pass, run later from the event loop and not
// inside the calls.
TEST_F(QtPlatformTest, LayoutRequestsCoalesceIntoOnePass)
{
    auto canvas = std::make_shared<Canvas>();
    Window().SetRoot(canvas);
    int before = canvas->LayoutPasses;
    for (int i = 0; i < 5; ++i) {
        canvas->InvalidateMeasure();
    }
    EXPECT_EQ(canvas->LayoutPasses, before) << "the pass runs in a later turn";
    ASSERT_TRUE(WaitFor([&] { return canvas->LayoutPasses > before; }));
    // Runs any further queued events, so a second pass left over from the five requests would show
    // up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->LayoutPasses, before + 1);
}

TEST_F(QtPlatformTest, TextIsMeasuredWithTheRealFont)
{
    // MeasureText is checked against QFontMetricsF for the same font through ToQFont, within 1
    // pixel. Bold must come out wider and size 10 shorter.
    Font regular { .Family = {}, .Size = 20 };
    Font bold { .Family = {}, .Size = 20, .Attributes = FontAttributes::Bold };
    Font small { .Family = {}, .Size = 10 };
    const std::string text = "Dispatch of the morning orders";
    Size line = Qt().MeasureText(text, regular, Unbounded, LineBreakMode::NoWrap);
    QFontMetricsF metrics(ToQFont(regular));
    EXPECT_NEAR(line.Width, metrics.horizontalAdvance(ToQString(text)), 1.0);
    EXPECT_NEAR(line.Height, metrics.height(), 1.0);
    EXPECT_GT(Qt().MeasureText(text, bold, Unbounded, LineBreakMode::NoWrap).Width, line.Width);
    EXPECT_LT(Qt().MeasureText(text, small, Unbounded, LineBreakMode::NoWrap).Height, line.Height);

    Size wrapped = Qt().MeasureText(text, regular, 120, LineBreakMode::WordWrap);
    EXPECT_LE(wrapped.Width, 120);
    // At 120 pixels the 20-point text must wrap to at least three lines. The minus 1 allows for
    // rounding.
    EXPECT_GE(wrapped.Height, 3 * metrics.lineSpacing() - 1);
    Size truncated = Qt().MeasureText(text, regular, 120, LineBreakMode::TailTruncation);
    // Tail truncation fills the whole 120 pixel width and stays one line tall.
    EXPECT_EQ(truncated.Width, 120);
    EXPECT_EQ(truncated.Height, line.Height);
    EXPECT_EQ(Qt().MeasureText("", regular, Unbounded, LineBreakMode::NoWrap).Width, 0);
}

// Encodes a red image of the given size to PNG bytes in memory through a QBuffer, so decoded sizes
// can be compared with known numbers.
std::vector<unsigned char> PngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return { bytes.begin(), bytes.end() };
}

TEST_F(QtPlatformTest, ImagesDecodeFromResourcesAndFiles)
{
    // The data is static because the module's spans only point into these vectors, so the vectors
    // must outlive the module, which is static too.
    static const auto png = PngBytes(7, 5);
    static const std::vector<unsigned char> garbage { 1, 2, 3, 4 };
    static const ResourceModule module("uitest",
        { { "dot.png", std::span<const unsigned char>(png) },
            { "broken.png", std::span<const unsigned char>(garbage) } });
    EXPECT_EQ(Qt().MeasureImage(*ImageSource::FromResource("dot.png", module)), (Size { 7, 5 }));
    // Four bytes that are not a PNG yield nullopt rather than a size.
    EXPECT_EQ(Qt().MeasureImage(*ImageSource::FromResource("broken.png", module)), std::nullopt);

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    auto filePng = PngBytes(3, 9);
    file.write(reinterpret_cast<const char*>(filePng.data()), qint64(filePng.size()));
    // Closing flushes the bytes before FromFile opens the file by name. The file itself stays
    // until `file` is destroyed.
    file.close();
    EXPECT_EQ(
        Qt().MeasureImage(*ImageSource::FromFile(file.fileName().toStdString())), (Size { 3, 9 }));
    EXPECT_EQ(Qt().MeasureImage(*ImageSource::FromFile("/nonexistent/picture.png")), std::nullopt);
}

TEST_F(QtPlatformTest, DispatchedStepsRunLaterOnTheUiThreadInOrder)
{
    std::vector<int> order;
    std::atomic<int> offThread { 0 };
    // Step 1 is queued from the UI thread and must not run inside this call, as the next line
    // checks.
    Qt().BeginInvokeOnMainThread([&] { order.push_back(1); });
    EXPECT_TRUE(order.empty());
    std::thread worker([&] {
        for (int i = 2; i <= 4; ++i) {
            // Steps 2 to 4 are posted from another thread. Each captures its own `i` by value and
            // counts itself in offThread if it runs off the application's thread.
            Qt().BeginInvokeOnMainThread([&, i] {
                if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
                    ++offThread;
                }
                order.push_back(i);
            });
        }
    });
    // Joining first means all four steps are queued before the wait starts, so their order is only
    // that of posting.
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(offThread, 0);
}

TEST_F(QtPlatformTest, TimersTickUntilTheyReturnFalse)
{
    int ticks = 0;
    // The callback's result decides whether the timer goes on. `++ticks < 3` is true after ticks 1
    // and 2 and false after tick 3, so it stops there.
    Qt().StartTimer(std::chrono::milliseconds(5), [&] { return ++ticks < 3; });
    ASSERT_TRUE(WaitFor([&] { return ticks == 3; }));
    // 50 ms is room for about ten more 5 ms intervals, so any tick after the false return would
    // show.
    QTest::qWait(50);
    EXPECT_EQ(ticks, 3);
}

TEST_F(QtPlatformTest, Issue11_AlertsSitCentredInsideTheWindowAndDrawTheirOwnTitle)
{
    // The `<b>` tag must appear as literal text, because the alert uses plain text format.
    const QString longMessage = QStringLiteral("The dispatch service at 127.0.0.1:8080 cannot be "
                                               "reached. Check that it is running, then search "
                                               "again. <b>not markup</b>");
    for (const QString& message : { QStringLiteral("Delivered at noon"), longMessage }) {
        SCOPED_TRACE(message.toStdString());
        Qt().ShowAlert("Order 42", message, "Close");
        auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        QMessageBox& alert = *alerts[0];
        EXPECT_EQ(alert.windowTitle(), "Order 42");
        EXPECT_EQ(alert.text(), message);
        EXPECT_EQ(alert.textFormat(), Qt::PlainText);
        ASSERT_EQ(alert.buttons().size(), 1);
        EXPECT_EQ(alert.buttons()[0]->text(), "Close");
        // Inside the main window, not a window of its own for a window manager to place.
        EXPECT_FALSE(alert.isWindow());
        // Maps the alert's top-left corner into window coordinates. The box must lie fully inside
        // the window, with its centre within 1 pixel of the window's centre.
        const QRect inWindow(alert.mapTo(&Window(), QPoint(0, 0)), alert.size());
        EXPECT_TRUE(Window().rect().contains(inWindow)) << inWindow.width();
        EXPECT_NEAR(inWindow.center().x(), Window().rect().center().x(), 1);
        EXPECT_NEAR(inWindow.center().y(), Window().rect().center().y(), 1);
        // The title is drawn in the box: the strip above the message is not blank.
        const QImage picture = alert.grab().toImage();
        // The title is drawn in the top margin, so half the margin's height lands on it. The
        // assert makes sure that strip is more than 4 pixels tall.
        const int titleRow = alert.contentsMargins().top() / 2;
        ASSERT_GT(titleRow, 4);
        std::set<QRgb> colours;
        for (int x = 0; x < picture.width(); ++x) {
            colours.insert(picture.pixel(x, titleRow));
        }
        // More than two distinct colours on that row means something is drawn there beyond fill
        // and edge.
        EXPECT_GT(colours.size(), 2u);
        // Clicks on the page under the veil do nothing; the button dismisses.
        QTest::mouseClick(alert.buttons()[0], Qt::LeftButton);
        // Dismissal may finish in a later turn, hence the wait.
        EXPECT_TRUE(WaitFor([&] { return Alerts().empty(); }));
    }
}

TEST_F(QtPlatformTest, Issue11_DismissedAlertsGiveTheKeyboardBackToTheControlThatHadIt)
{
    // The focus starts on the last of three inputs, so landing on the first one by chance fails.
    auto canvas = std::make_shared<Canvas>();
    std::vector<std::shared_ptr<Entry>> entries;
    for (int i = 0; i < 3; ++i) {
        entries.push_back(std::make_shared<Entry>());
        canvas->Add(entries.back(), { 10, 10 + 50.0 * i, 200, 32 });
    }
    Window().SetRoot(canvas);
    // The window must be active before setFocus takes effect and focusWidget reports it.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Window().WidgetFor(*entries.back())->setFocus(Qt::OtherFocusReason);
    // The focused widget may be a child of the entry's widget, so it is held and checked as either
    // one.
    QPointer<QWidget> before = QApplication::focusWidget();
    ASSERT_TRUE(before);
    ASSERT_TRUE(Window().WidgetFor(*entries.back())->isAncestorOf(before)
        || Window().WidgetFor(*entries.back()) == before);

    Qt().ShowAlert("Stop notes", "Gate locked", "OK");
    ASSERT_EQ(Alerts().size(), 1u);
    // Escape dismisses the alert that has focus, and focus must return to the very widget held in
    // `before`.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return Alerts().empty(); }));
    EXPECT_EQ(QApplication::focusWidget(), before) << "one alert";

    // An alert over an alert: the keyboard goes to the one below, then back to the input.
    Qt().ShowAlert("First", "Below", "OK");
    Qt().ShowAlert("Second", "Above", "OK");
    ASSERT_EQ(Alerts().size(), 2u);
    // Escape closes only the top alert. Focus moves into the alert below before it returns to the
    // entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return Alerts().size() == 1u; }));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(Alerts()[0]->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return Alerts().empty(); }));
    EXPECT_EQ(QApplication::focusWidget(), before) << "two alerts";
}

// A click reaches the innermost view that has a tap recognizer.
TEST_F(QtPlatformTest, ClickOnAViewIsATapOnTheInnermostViewThatListens)
{
    auto canvas = std::make_shared<Canvas>();
    auto outer = std::make_shared<Canvas>();
    auto inner = ColouredView(Color(0, 0, 1));
    auto plain = ColouredView(Color(0, 1, 0));
    int outerTaps = 0;
    int innerTaps = 0;
    auto outerTap = std::make_shared<TapGestureRecognizer>();
    outerTap->Tapped.Add([&](Object&, const EventArgs&) { ++outerTaps; });
    auto innerTap = std::make_shared<TapGestureRecognizer>();
    innerTap->Tapped.Add([&](Object&, const EventArgs&) { ++innerTaps; });
    outer->AddGestureRecognizer(outerTap);
    inner->AddGestureRecognizer(innerTap);
    outer->Add(inner, { 0, 0, 100, 40 });
    outer->Add(plain, { 0, 50, 100, 40 });
    canvas->Add(outer, { 20, 20, 200, 200 });
    Window().SetRoot(canvas);

    QTest::mouseClick(Window().WidgetFor(*inner), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(innerTaps, 1);
    EXPECT_EQ(outerTaps, 0);
    // `plain` has no recognizer, so its tap is taken by `outer`.
    QTest::mouseClick(Window().WidgetFor(*plain), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(outerTaps, 1);
    // Pressing and then releasing outside the view is no tap.
    QTest::mousePress(Window().WidgetFor(*inner), Qt::LeftButton, {}, QPoint(10, 10));
    // x 150 lies outside inner's 100-pixel width, so the release ends the press without a tap.
    QTest::mouseRelease(Window().WidgetFor(*inner), Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(innerTaps, 1);
}

// An exception thrown from a handler becomes an alert with its message, and later work still runs.
TEST_F(QtPlatformTest, ErrorsEscapingHandlersAreShownAndTheAppKeepsRunning)
{
    auto canvas = std::make_shared<Canvas>();
    auto view = ColouredView(Color(1, 0, 0));
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->Tapped.Add([](Object&, const EventArgs&) { throw std::runtime_error("tap failed"); });
    view->AddGestureRecognizer(tap);
    canvas->Add(view, { 0, 0, 100, 100 });
    Window().SetRoot(canvas);

    QTest::mouseClick(Window().WidgetFor(*view), Qt::LeftButton, {}, QPoint(10, 10));
    // Asserted right after the click, with no wait, so the tap's alert is up by the time
    // mouseClick returns.
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0]->text(), "tap failed");

    bool laterStepRan = false;
    Qt().BeginInvokeOnMainThread([] { throw std::runtime_error("step failed"); });
    // Queued after the failing step: it running shows that one throw does not stop the queue.
    Qt().BeginInvokeOnMainThread([&] { laterStepRan = true; });
    // Throws an int, not a std::exception, to cover errors without a message.
    Qt().StartTimer(std::chrono::milliseconds(1), []() -> bool { throw 42; });
    // A plain Qt timer is not wrapped by the platform: the application object catches it.
    QTimer::singleShot(0, [] { throw std::logic_error("slot failed"); });
    // Four alerts: the tap, the failed step, the timer and the plain slot.
    ASSERT_TRUE(WaitFor([&] { return Alerts().size() == 4; }));
    EXPECT_TRUE(laterStepRan);
    QStringList texts;
    for (auto* alert : Alerts()) {
        texts << alert->text();
    }
    EXPECT_TRUE(texts.contains("step failed"));
    EXPECT_TRUE(texts.contains("slot failed"));
    EXPECT_TRUE(
        texts.contains(ToQString(UnhandledException::Describe(std::make_exception_ptr(42)))))
        << "a non-standard error still gets an alert";
}

// The fixture's platform is the phone idiom with a 390 by 844 window. A separately built tablet
// platform has a window more than twice as wide.
TEST_F(QtPlatformTest, IdiomPicksTheWindowSize)
{
    EXPECT_EQ(Qt().Idiom(), TargetIdiom::Phone);
    EXPECT_EQ(Window().size(), QSize(390, 844));
    QtPlatform tablet(TargetIdiom::Tablet);
    EXPECT_EQ(tablet.Idiom(), TargetIdiom::Tablet);
    EXPECT_GT(tablet.Window().width(), 390 * 2);
}

} // namespace
} // namespace tk::qt::test
