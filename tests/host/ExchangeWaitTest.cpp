// The demo against a service that accepts connections and never answers, driven as a person
// would: while an exchange waits the window keeps painting its busy sign, clicks and keys are
// not acted on but Escape and the sign's Cancel button end it, and each failed action ends in
// one message that says what failed, after its first failed exchange.
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include <QApplication>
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
#include "grid/RecordGrid.h"
#include "tests/app/LoopbackListener.h"
#include "tests/host/DemoFixture.h"
#include "toolkit/qt/BusyOverlay.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/qt/SpinnerWidget.h"
#include "toolkit/views/Label.h"

namespace host::test {
namespace {

using demo::AppTexts;

/// Listens on a loopback port, takes every connection and never reads or answers one.
class StallingServer {
public:
    // Connections are accepted on a background thread so the test thread stays free to run the
    // demo's event loop.
    StallingServer()
    {
        acceptor_ = std::thread([this] {
            while (!stop_) {
                pollfd ready { listener_.Socket(), POLLIN, 0 };
                // The 20 ms poll timeout makes the loop check stop_ at least that often, so the
                // join in the destructor returns promptly.
                if (poll(&ready, 1, 20) > 0) {
                    // Each accepted socket is kept open and never read, so a client's exchange
                    // waits until its own time limit.
                    if (int connection = accept(listener_.Socket(), nullptr, nullptr);
                        connection >= 0) {
                        // held_ is touched only by the acceptor thread until the join, after which
                        // the destructor reads it.
                        held_.push_back(connection);
                        // connections_ is atomic because the test thread reads it through
                        // Connections() while the acceptor writes it.
                        ++connections_;
                    }
                }
            }
        });
    }
    ~StallingServer()
    {
        // stop_ is set before the join so the loop ends. The held sockets are closed only after
        // the thread is gone.
        stop_ = true;
        acceptor_.join();
        for (int connection : held_) {
            close(connection);
        }
    }
    // Copying is deleted because the thread captures this.
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;

    std::string BaseUrl() const { return listener_.BaseUrl(); }
    int Connections() const { return connections_; }

private:
    demo::testing::LoopbackListener listener_ { 16 };
    // stop_ is atomic because it is set on the test thread and read on the acceptor thread.
    std::atomic<bool> stop_ = false;
    std::atomic<int> connections_ = 0;
    std::vector<int> held_;
    std::thread acceptor_;
};

class ExchangeWaitTest : public DemoFixture {
protected:
    void SetUp() override
    {
        // The address and limits are set before the launch, so the launched demo talks to the
        // stalling server. The 1200 ms limit is the one the messages below quote as 1.2 seconds.
        demo::ServiceAddress::Set(server_.BaseUrl());
        demo::DataService::SetLimits(
            { std::chrono::milliseconds(1000), std::chrono::milliseconds(1200) });
        ASSERT_NO_FATAL_FAILURE(LaunchShown());
    }
    void TearDown() override
    {
        // The limits and address are overwritten after the base teardown, so later tests are not
        // pointed at this server.
        DemoFixture::TearDown();
        demo::DataService::SetLimits({});
        demo::ServiceAddress::Set("");
    }

    // dynamic_cast to a reference throws std::bad_cast if the current platform is not a
    // QtPlatform.
    tk::qt::QtPlatform& Qt() { return dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()); }

    /// While the probe runs (every 100 ms, inside the waits), it grabs a frame, notes the busy
    /// sign, and clicks `target` and types into `typing`, as an impatient person would.
    struct Probe {
        std::vector<QImage> Frames;
        // The phases are stored as a set, so a size above 2 means the spinner showed at least
        // three distinct phases.
        std::set<int> Phases;
        // BusyShown stays true once the overlay has been seen visible at any tick.
        bool BusyShown = false;
        QTimer Timer;
    };
    void StartProbe(Probe& probe, QWidget* target, QWidget* typing)
    {
        probe.Timer.setInterval(100);
        // The lambda holds a reference to the probe, so the probe must outlive every tick. The
        // tests stop Timer before the probe leaves scope. Ticks fire only while an event loop
        // runs, such as the waits inside the click.
        QObject::connect(&probe.Timer, &QTimer::timeout, [this, &probe, target, typing] {
            // Ticks outside an exchange do nothing, so only frames from the wait are collected.
            if (!Qt().Busy().IsWaiting()) {
                return;
            }
            probe.Frames.push_back(Window().grab().toImage());
            probe.Phases.insert(Qt().Busy().Spinner().Phase());
            probe.BusyShown = probe.BusyShown || Qt().Busy().isVisible();
            // On each tick the target is clicked and an x and Return are typed. The tests then
            // expect the text unchanged and a single connection.
            QTest::mouseClick(target, Qt::LeftButton);
            QTest::keyClicks(typing, "x");
            QTest::keyClick(typing, Qt::Key_Return);
        });
        probe.Timer.start();
    }
    static bool FramesChange(const Probe& probe)
    {
        // The result is true as soon as two consecutive frames differ. With fewer than two frames
        // it is false.
        for (std::size_t i = 1; i < probe.Frames.size(); ++i) {
            if (probe.Frames[i] != probe.Frames[i - 1]) {
                return true;
            }
        }
        return false;
    }

    demo::QueryPage* ShowQueryPage()
    {
        // The signed-in name is set before the QueryPage is built, so the test starts on the query
        // page without signing in.
        demo::SignInState::SignedInName = "Priya Natarajan";
        tk::Application::Current()->SetMainPage(std::make_shared<demo::QueryPage>());
        // The 20 ms wait lets the new main page be shown before Shown() is read. A page that is
        // not a QueryPage yields null.
        QTest::qWait(20);
        return dynamic_cast<demo::QueryPage*>(Shown());
    }
    /// What stands in for the rows of the results grid.
    QString EmptyText(demo::ResultsPage& results)
    {
        auto* grid = results.FindByName<grid::RecordGrid>("ConsignmentGrid");
        // An empty string comes back when the grid is missing, its empty view is not a View, or
        // that view is not a Label.
        if (grid == nullptr || !grid->EmptyView().Is<std::shared_ptr<tk::View>>()) {
            return {};
        }
        auto* label
            = dynamic_cast<tk::Label*>(grid->EmptyView().As<std::shared_ptr<tk::View>>().get());
        // A label with no text gives an empty string.
        return label != nullptr ? QString::fromStdString(label->Text().value_or("")) : QString();
    }

    // As a member, the server exists before SetUp reads its base URL.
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
    // The click returns only once the exchange ends, so `waited` spans the whole wait.
    const auto started = std::chrono::steady_clock::now();
    QTest::mouseClick(go, Qt::LeftButton);
    const auto waited = std::chrono::steady_clock::now() - started;
    probe.Timer.stop();

    // The lower bound of 1100 ms sits just under the 1200 ms limit.
    EXPECT_GE(waited, std::chrono::milliseconds(1100));
    // At 100 ms per tick, a wait of more than a second should give several frames.
    ASSERT_GE(probe.Frames.size(), 3u) << "the window ran during the exchange";
    EXPECT_TRUE(probe.BusyShown);
    EXPECT_GT(probe.Phases.size(), 2u);
    EXPECT_TRUE(FramesChange(probe));
    EXPECT_EQ(code->text(), "harbour-7391") << "typing during the wait is not taken";
    const QString message = Window().WidgetFor(*signIn->MessageLabel())->accessibleName();
    // substr(7) drops the first seven characters of the base URL. The message is matched against
    // the rest.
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
    auto* query = ShowQueryPage();
    ASSERT_NE(query, nullptr);
    auto* route = qobject_cast<QLineEdit*>(Window().WidgetFor(*query->TextEntry()));
    QPushButton* search = Button(AppTexts::SearchCaption);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(route, "104");

    Probe probe;
    StartProbe(probe, search, route);
    QTest::mouseClick(search, Qt::LeftButton);
    // The failed search still opens the results page, and the probe runs until then.
    auto* results = WaitForPage<demo::ResultsPage>();
    probe.Timer.stop();
    ASSERT_NE(results, nullptr);

    EXPECT_GE(probe.Frames.size(), 5u);
    EXPECT_TRUE(probe.BusyShown);
    EXPECT_TRUE(FramesChange(probe));
    EXPECT_EQ(route->text(), "104");
    QTest::qWait(300);
    // The first exchange timed out; the two after it would have too, and are not tried.
    EXPECT_EQ(server_.Connections(), 1) << "no exchange after the failed one, none from clicks";
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << "one message for the one failed search";
    EXPECT_EQ(alerts[0]->windowTitle(), QString::fromUtf8(AppTexts::ResultsFailedTitle));
    EXPECT_TRUE(alerts[0]->text().contains(
        QStringLiteral("did not answer within 1.2 seconds. It may be busy: wait a moment, then "
                       "search again.")))
        << alerts[0]->text().toStdString();
    // The alert text must contain no '<', so it carries no markup.
    EXPECT_FALSE(alerts[0]->text().contains('<'));
    EXPECT_EQ(EmptyText(*results), QString::fromUtf8(AppTexts::SearchFailedText))
        << "the results page says the search failed, not that nothing matched";
}

TEST_F(ExchangeWaitTest, Issue22_ASearchAgainstAStoppedServiceSaysItFailed)
{
    std::string stopped;
    {
        // The listener is made and destroyed in this scope, so its URL names a loopback port with
        // nothing listening.
        demo::testing::LoopbackListener closed(1);
        stopped = closed.BaseUrl();
    }
    demo::ServiceAddress::Set(stopped);
    auto* query = ShowQueryPage();
    ASSERT_NE(query, nullptr);
    QTest::mouseClick(Button(AppTexts::SearchCaption), Qt::LeftButton);
    auto* results = WaitForPage<demo::ResultsPage>();
    ASSERT_NE(results, nullptr);
    // The 300 ms wait gives the failure alert time to open before the alerts are counted.
    QTest::qWait(300);
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0]->text().contains(QStringLiteral("cannot be reached")))
        << alerts[0]->text().toStdString();
    EXPECT_EQ(EmptyText(*results), QString::fromUtf8(AppTexts::SearchFailedText));
}

TEST_F(ExchangeWaitTest, Issue22_EscapeOrCancelEndsAnExchangeAsCancelled)
{
    // Long limits: only the cancel can end these exchanges early.
    demo::DataService::SetLimits(
        { std::chrono::milliseconds(10000), std::chrono::milliseconds(20000) });
    struct Case {
        const char* Name;
        bool ByKey;
    };
    // Both ways run in one fixture against the same server, so connections are counted from
    // `before`.
    for (const Case& way : { Case { "Escape", true }, Case { "Cancel button", false } }) {
        SCOPED_TRACE(way.Name);
        auto* query = ShowQueryPage();
        ASSERT_NE(query, nullptr);
        auto* route = qobject_cast<QLineEdit*>(Window().WidgetFor(*query->TextEntry()));
        QTest::keyClicks(route, "104");
        // Focus on the route gives Escape a target and sets where the keyboard must be found
        // afterwards.
        route->setFocus(Qt::OtherFocusReason);
        const int before = server_.Connections();

        QTimer cancel;
        bool cancelled = false;
        // The timer fires every 50 ms but cancels at most once, and only after the busy overlay is
        // visible.
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            if (cancelled || !Qt().Busy().isVisible()) {
                return;
            }
            cancelled = true;
            if (way.ByKey) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(&Qt().Busy().CancelButton(), Qt::LeftButton);
            }
        });
        cancel.start(50);
        const auto started = std::chrono::steady_clock::now();
        // Return in the route starts the search, and the cancel timer ends it from inside the
        // wait.
        QTest::keyClick(route, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled && !Qt().Busy().IsWaiting(); }, 8000));
        const auto waited = std::chrono::steady_clock::now() - started;
        cancel.stop();
        QTest::qWait(300);

        // 3000 ms is far below the 10000 ms limit, so only the cancel could end the wait this
        // soon.
        EXPECT_LT(waited, std::chrono::milliseconds(3000)) << "the cancel ended the wait";
        EXPECT_EQ(Shown(), query) << "the query page stays, to search again";
        EXPECT_EQ(route->text(), "104");
        EXPECT_TRUE(Alerts().empty()) << "a cancel is not a failure";
        // Exactly one new connection per way means the cancelled search was not retried.
        EXPECT_EQ(server_.Connections(), before + 1) << "nothing else was tried";
        EXPECT_EQ(QApplication::focusWidget(), route) << "the keyboard is where it was";
    }
}

TEST_F(ExchangeWaitTest, Issue22_ACancelledSignInSaysSo)
{
    demo::DataService::SetLimits(
        { std::chrono::milliseconds(10000), std::chrono::milliseconds(20000) });
    auto* signIn = dynamic_cast<demo::SignInPage*>(Shown());
    ASSERT_NE(signIn, nullptr);
    auto* code = qobject_cast<QLineEdit*>(Window().WidgetFor(*signIn->CodeEntry()));
    QTest::keyClicks(code, "harbour-7391");
    // The single shot fires inside the click's wait and sends Escape to the code entry about 400
    // ms in.
    QTimer::singleShot(400, [&] { QTest::keyClick(code, Qt::Key_Escape); });
    QTest::mouseClick(Button(AppTexts::SignInCaption), Qt::LeftButton);
    // By the time the click returns, the cancelled exchange is no longer waiting.
    EXPECT_FALSE(Qt().Busy().IsWaiting());
    EXPECT_EQ(Window().WidgetFor(*signIn->MessageLabel())->accessibleName(),
        QString::fromUtf8(AppTexts::SignInCancelledMessage));
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Shown(), signIn);
}

} // namespace
} // namespace host::test
