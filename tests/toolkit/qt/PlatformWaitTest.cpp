// The Qt platform's wait for blocking work: the work runs on a worker thread while the window
// keeps painting and animating its busy sign, input is dropped rather than acted on, and steps
// queued meanwhile run after the wait, not inside the caller that waits.
#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include <QTimer>

#include "tests/toolkit/qt/UiFixture.h"
#include "toolkit/qt/BusyOverlay.h"
#include "toolkit/qt/SpinnerWidget.h"
#include "toolkit/views/Button.h"

namespace tk::qt::test {
namespace {

using PlatformWaitTest = UiTest;

TEST_F(PlatformWaitTest, Issue11_AWaitPaintsAnimatesAndHoldsOffInput)
{
    auto canvas = std::make_shared<Canvas>();
    auto button = std::make_shared<Button>();
    button->SetText("Press");
    int presses = 0;
    button->Clicked.Add([&](Object&, const EventArgs&) { ++presses; });
    canvas->Add(button, { 20, 20, 150, 44 });
    Window().SetRoot(canvas);
    QWidget* widget = Window().WidgetFor(*button);
    ASSERT_NE(widget, nullptr);

    constexpr int probes = 8;
    std::vector<QImage> frames;
    std::set<int> phases;
    bool overlayShown = false;
    std::atomic<bool> release = false;
    QTimer probe;
    probe.setInterval(90);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        frames.push_back(Window().grab().toImage());
        phases.insert(Qt().Busy().Spinner().Phase());
        overlayShown = overlayShown || Qt().Busy().isVisible();
        QTest::mouseClick(widget, Qt::LeftButton);
        QTest::keyClick(widget, Qt::Key_Space);
        if (frames.size() == probes) {
            release = true;
        }
    });
    bool stepRan = false;
    bool stepRanDuringWait = false;
    Qt().BeginInvokeOnMainThread([&] {
        stepRan = true;
        stepRanDuringWait = Qt().Busy().IsWaiting();
    });
    std::thread::id workThread;
    probe.start();
    Qt().WaitFor([&] {
        workThread = std::this_thread::get_id();
        const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!release && std::chrono::steady_clock::now() < give) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    probe.stop();

    EXPECT_NE(workThread, std::this_thread::get_id());
    ASSERT_EQ(frames.size(), std::size_t(probes)) << "the UI thread ran while the work went on";
    EXPECT_TRUE(overlayShown);
    EXPECT_GT(phases.size(), 2u) << "the busy sign turns";
    // A loaded machine may starve the spinner's timer between two probes, not through all of them.
    int changes = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        changes += frames[i] != frames[i - 1] ? 1 : 0;
    }
    EXPECT_GE(changes, 2) << "frames keep changing";
    EXPECT_EQ(presses, 0) << "a click or key during the wait is not acted on";
    EXPECT_GE(Qt().Busy().HeldOffInput(), 2 * probes);
    EXPECT_FALSE(stepRan) << "a queued step waits for the caller";

    ASSERT_TRUE(WaitFor([&] { return stepRan; }));
    EXPECT_FALSE(stepRanDuringWait);
    EXPECT_FALSE(Qt().Busy().isVisible());
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_EQ(presses, 1) << "input is taken again after the wait";

    EXPECT_THROW(Qt().WaitFor([] { throw std::runtime_error("failed off the UI thread"); }),
        std::runtime_error);
    EXPECT_FALSE(Qt().Busy().IsWaiting());
}

} // namespace
} // namespace tk::qt::test
