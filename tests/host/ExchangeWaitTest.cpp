// The demo against a service that accepts connections and never answers, driven as a person
// would: while an exchange waits the window keeps painting its busy sign, clicks and keys are
// not acted on, and each failed action ends in one message that says what failed.
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/AppTexts.h"
#include "app/DataService.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/ServiceAddress.h"
#include "app/SignInPage.h"
#include "app/SignInState.h"
#include "tests/app/LoopbackListener.h"
#include "tests/host/DemoFixture.h"
#include "toolkit/qt/BusyOverlay.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/qt/SpinnerWidget.h"

namespace host::test {
namespace {

using demo::AppTexts;

/// Listens on a loopback port, takes every connection and never reads or answers one.
class StallingServer {
public:
    StallingServer()
    {
        acceptor_ = std::thread([this] {
            while (!stop_) {
                pollfd ready { listener_.Socket(), POLLIN, 0 };
                if (poll(&ready, 1, 20) > 0) {
                    if (int connection = accept(listener_.Socket(), nullptr, nullptr);
                        connection >= 0) {
                        held_.push_back(connection);
                        ++connections_;
                    }
                }
            }
        });
    }
    ~StallingServer()
    {
        stop_ = true;
        acceptor_.join();
        for (int connection : held_) {
            close(connection);
        }
    }
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;

    std::string BaseUrl() const { return listener_.BaseUrl(); }
    int Connections() const { return connections_; }

private:
    demo::testing::LoopbackListener listener_ { 16 };
    std::atomic<bool> stop_ = false;
    std::atomic<int> connections_ = 0;
    std::vector<int> held_;
    std::thread acceptor_;
};

class ExchangeWaitTest : public DemoFixture {
protected:
    void SetUp() override
    {
        demo::ServiceAddress::Set(server_.BaseUrl());
        demo::DataService::SetLimits(
            { std::chrono::milliseconds(1000), std::chrono::milliseconds(1200) });
        ASSERT_NO_FATAL_FAILURE(LaunchShown());
    }
    void TearDown() override
    {
        DemoFixture::TearDown();
        demo::DataService::SetLimits({});
        demo::ServiceAddress::Set("");
    }

    tk::qt::QtPlatform& Qt() { return dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()); }

    /// While the probe runs (every 100 ms, inside the waits), it grabs a frame, notes the busy
    /// sign, and clicks `target` and types into `typing`, as an impatient person would.
    struct Probe {
        std::vector<QImage> Frames;
        std::set<int> Phases;
        bool BusyShown = false;
        QTimer Timer;
    };
    void StartProbe(Probe& probe, QWidget* target, QWidget* typing)
    {
        probe.Timer.setInterval(100);
        QObject::connect(&probe.Timer, &QTimer::timeout, [this, &probe, target, typing] {
            if (!Qt().Busy().IsWaiting()) {
                return;
            }
            probe.Frames.push_back(Window().grab().toImage());
            probe.Phases.insert(Qt().Busy().Spinner().Phase());
            probe.BusyShown = probe.BusyShown || Qt().Busy().isVisible();
            QTest::mouseClick(target, Qt::LeftButton);
            QTest::keyClicks(typing, "x");
            QTest::keyClick(typing, Qt::Key_Return);
        });
        probe.Timer.start();
    }
    static bool FramesChange(const Probe& probe)
    {
        for (std::size_t i = 1; i < probe.Frames.size(); ++i) {
            if (probe.Frames[i] != probe.Frames[i - 1]) {
                return true;
            }
        }
        return false;
    }

    StallingServer server_;
};

TEST_F(ExchangeWaitTest, Issue11_SignInAgainstAStalledServiceKeepsTheWindowAlive)
{
    auto* signIn = dynamic_cast<demo::SignInPage*>(Shown());
    ASSERT_NE(signIn, nullptr);
    auto* code = qobject_cast<QLineEdit*>(Window().WidgetFor(*signIn->CodeEntry()));
    QPushButton* go = Button(AppTexts::SignInCaption);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(go, nullptr);
    QTest::keyClicks(code, "harbour-7391");

    Probe probe;
    StartProbe(probe, go, code);
    const auto started = std::chrono::steady_clock::now();
    QTest::mouseClick(go, Qt::LeftButton);
    const auto waited = std::chrono::steady_clock::now() - started;
    probe.Timer.stop();

    EXPECT_GE(waited, std::chrono::milliseconds(1100));
    ASSERT_GE(probe.Frames.size(), 3u) << "the window ran during the exchange";
    EXPECT_TRUE(probe.BusyShown);
    EXPECT_GT(probe.Phases.size(), 2u);
    EXPECT_TRUE(FramesChange(probe));
    EXPECT_EQ(code->text(), "harbour-7391") << "typing during the wait is not taken";
    const QString message = Window().WidgetFor(*signIn->MessageLabel())->accessibleName();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot sign in. The dispatch service at ")
        + QString::fromStdString(server_.BaseUrl().substr(7))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("did not answer within 1.2 seconds")))
        << message.toStdString();
    // The clicks and Enter keys during the wait started no second sign-in.
    QTest::qWait(300);
    EXPECT_EQ(server_.Connections(), 1);
}

TEST_F(ExchangeWaitTest, Issue11_ASearchAgainstAStalledServiceEndsInOneMessage)
{
    demo::SignInState::SignedInName = "Priya Natarajan";
    tk::Application::Current()->SetMainPage(std::make_shared<demo::QueryPage>());
    auto* query = dynamic_cast<demo::QueryPage*>(Shown());
    ASSERT_NE(query, nullptr);
    auto* route = qobject_cast<QLineEdit*>(Window().WidgetFor(*query->TextEntry()));
    QPushButton* search = Button(AppTexts::SearchCaption);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(route, "104");

    Probe probe;
    StartProbe(probe, search, route);
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<demo::ResultsPage*>(Shown()) != nullptr; }, 10000));
    probe.Timer.stop();

    // Three exchanges, each stalled to its time-out: parcels, delivery slots, consignments.
    EXPECT_GE(probe.Frames.size(), 10u);
    EXPECT_TRUE(probe.BusyShown);
    EXPECT_TRUE(FramesChange(probe));
    EXPECT_EQ(route->text(), "104");
    QTest::qWait(300);
    EXPECT_EQ(server_.Connections(), 3) << "no search started again from the clicks";
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << "one message for the one failed search";
    EXPECT_EQ(alerts[0]->windowTitle(), QString::fromUtf8(AppTexts::ResultsFailedTitle));
    EXPECT_TRUE(alerts[0]->text().contains(
        QStringLiteral("did not answer within 1.2 seconds. It may be busy: wait a moment, then "
                       "search again.")))
        << alerts[0]->text().toStdString();
    EXPECT_FALSE(alerts[0]->text().contains('<'));
}

} // namespace
} // namespace host::test
