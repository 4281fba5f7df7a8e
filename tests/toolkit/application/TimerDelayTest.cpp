/*
 * Drives timers, coroutine delays and unhandled-exception reporting through the headless
 * platform's clock, which moves only when AdvanceBy is called. A timer re-arms from the time it
 * fired for as long as its callback returns true. A tk::Task coroutine suspended on tk::Delay
 * resumes when the clock reaches the end of its wait. Exceptions from a tick or from a task go to
 * the UnhandledException handler, not to the caller. Shutting the platform down frees a task that
 * is still waiting.
 */
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "toolkit/application/Delay.h"
#include "toolkit/application/Device.h"
#include "toolkit/application/Task.h"

namespace {

using namespace std::chrono_literals;
using TimerDelayTest = HeadlessFixture;

TEST_F(TimerDelayTest, TimersFireInTimeOrderAndReArmUntilTheyReturnFalse)
{
    std::vector<std::string> fired;
    int aTicks = 0;
    tk::Device::StartTimer(30ms, [&] {
        fired.push_back("A" + std::to_string(platform->Now().count()));
        // The pre-increment makes the fifth tick return false (5 < 5), so A fires only at 30, 60,
        // 90, 120 and 150.
        return ++aTicks < 5;
    });
    tk::Device::StartTimer(50ms, [&] {
        fired.push_back("B" + std::to_string(platform->Now().count()));
        return true;
    });

    platform->AdvanceBy(29ms);
    EXPECT_TRUE(fired.empty());
    platform->AdvanceBy(121ms);
    // At 150 both are due: B was re-armed first (at 100), so it fires first.
    EXPECT_EQ(fired,
        (std::vector<std::string> { "A30", "B50", "A60", "A90", "B100", "A120", "B150", "A150" }));
    EXPECT_EQ(platform->ActiveTimerCount(), 1u) << "A stopped after its fifth tick";
    EXPECT_EQ(platform->Now(), 150ms);
}

TEST_F(TimerDelayTest, TimerStartedByATickFiresInTheSameAdvanceWhenDue)
{
    std::vector<long> fired;
    tk::Device::StartTimer(10ms, [&] {
        // This inner timer is started at 10 ms and falls due at 20 ms, which is still inside the
        // 25 ms advance, so it fires during that advance.
        tk::Device::StartTimer(10ms, [&] {
            fired.push_back(static_cast<long>(platform->Now().count()));
            return false;
        });
        return false;
    });
    platform->AdvanceBy(25ms);
    EXPECT_EQ(fired, (std::vector<long> { 20 }));
    EXPECT_EQ(platform->ActiveTimerCount(), 0u);
}

TEST_F(TimerDelayTest, ThrowingTickIsReportedAndStopped)
{
    int reports = 0;
    tk::UnhandledException::SetHandler([&](std::exception_ptr) { ++reports; });
    int ticks = 0;
    tk::Device::StartTimer(10ms, [&]() -> bool {
        ++ticks;
        throw std::runtime_error("tick failed");
    });
    // The tick throws at 10 ms and its timer is removed, so it runs once and is reported once
    // across the 100 ms.
    EXPECT_NO_THROW(platform->AdvanceBy(100ms));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(platform->ActiveTimerCount(), 0u);
    // The clock refuses to move backwards.
    EXPECT_THROW(platform->AdvanceBy(-1ms), tk::ArgumentError);
}

// A refreshing flag that is raised, held for three seconds without blocking, and lowered.
class Refresher {
public:
    bool IsRefreshing = false;
    std::vector<bool> Changes;

    // Each call runs synchronously up to co_await and then returns a Task while the delay's timer
    // is pending. Set(false) runs in the advance that reaches the end of that call's own 3000 ms.
    tk::Task Refresh()
    {
        Set(true);
        co_await tk::Delay(3000ms);
        Set(false);
    }

private:
    void Set(bool refreshing)
    {
        IsRefreshing = refreshing;
        Changes.push_back(refreshing);
    }
};

TEST_F(TimerDelayTest, OverlappingRefreshesEachWaitAndTheFirstEndLowersTheFlag)
{
    Refresher refresher;
    tk::Task first = refresher.Refresh();
    EXPECT_TRUE(refresher.IsRefreshing) << "runs at once up to the wait";
    EXPECT_FALSE(first.IsCompleted()) << "returns to the caller during the wait";

    platform->AdvanceBy(1000ms);
    // Started at 1000 ms, this call ends at 4000 ms, while the first still ends at 3000 ms: 2999
    // here plus 1 below.
    tk::Task second = refresher.Refresh();
    platform->AdvanceBy(1999ms);
    EXPECT_TRUE(refresher.IsRefreshing);

    platform->AdvanceBy(1ms);
    EXPECT_FALSE(refresher.IsRefreshing) << "the first wait ended at 3000 ms";
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted()) << "the second runs its own wait";

    platform->AdvanceBy(1000ms);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(refresher.Changes, (std::vector<bool> { true, true, false, false }));
    EXPECT_FALSE(first.IsFaulted());
}

// A throw before the first co_await still lands in the Task, so the caller receives a faulted task
// and no exception.
tk::Task FailAt(bool beforeWait)
{
    if (beforeWait) {
        throw tk::InvalidOperationError("failed before the wait");
    }
    co_await tk::Delay(10ms);
    throw tk::InvalidOperationError("failed after the wait");
}

TEST_F(TimerDelayTest, ExceptionEscapingATaskReachesTheHandlerNotTheCaller)
{
    std::vector<std::string> reported;
    tk::UnhandledException::SetHandler([&](std::exception_ptr error) {
        reported.push_back(tk::UnhandledException::Describe(error));
    });

    tk::Task early = FailAt(true);
    EXPECT_TRUE(early.IsFaulted());
    EXPECT_EQ(reported, (std::vector<std::string> { "failed before the wait" }));

    tk::Task late = FailAt(false);
    EXPECT_FALSE(late.IsCompleted());
    platform->AdvanceBy(10ms);
    EXPECT_TRUE(late.IsFaulted());
    EXPECT_EQ(reported.back(), "failed after the wait");
    EXPECT_THROW(std::rethrow_exception(late.Error()), tk::InvalidOperationError);
}

tk::Task WaitHolding(std::shared_ptr<int> held, std::chrono::milliseconds duration, bool& finished)
{
    co_await tk::Delay(duration);
    // This runs only after the coroutine resumes. held lives in the coroutine frame, so the
    // frame's lifetime shows through the shared pointer.
    finished = held != nullptr;
}

TEST_F(TimerDelayTest, ZeroDelayCompletesWithoutSuspending)
{
    bool finished = false;
    // A 0 ms delay does not suspend, so the body finishes inside this call and leaves no timer
    // active.
    tk::Task task = WaitHolding(std::make_shared<int>(1), 0ms, finished);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(platform->ActiveTimerCount(), 0u);
}

TEST_F(TimerDelayTest, PlatformShutdownDuringAWaitReleasesTheSuspendedTask)
{
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    bool finished = false;
    tk::Task task = WaitHolding(std::move(held), 3000ms, finished);
    EXPECT_FALSE(watch.expired());

    // Both the installed platform and the fixture's pointer are dropped. The pending coroutine
    // frame that owns held is then destroyed without being resumed.
    tk::Platform::Set(nullptr);
    platform.reset();
    EXPECT_TRUE(watch.expired()) << "the coroutine frame and its locals are freed";
    EXPECT_FALSE(finished);
    EXPECT_FALSE(task.IsCompleted());
}

TEST_F(TimerDelayTest, DelayWithoutAPlatformFailsIntoTheTask)
{
    std::vector<std::string> reported;
    tk::UnhandledException::SetHandler([&](std::exception_ptr error) {
        reported.push_back(tk::UnhandledException::Describe(error));
    });
    tk::Platform::Set(nullptr);
    bool finished = false;
    tk::Task task = WaitHolding(std::make_shared<int>(1), 10ms, finished);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(finished);
    ASSERT_EQ(reported.size(), 1u);
    // The delay's failure becomes the task's fault, which is reported once with a message that
    // mentions the missing platform.
    EXPECT_NE(reported[0].find("No platform"), std::string::npos);
}

TEST(UnhandledExceptionTest, DefaultHandlerPrintsOnceAndKeepsTheError)
{
    // Clearing the handler restores the default, which writes the prefix and message to stderr and
    // keeps the error for LastError.
    tk::UnhandledException::SetHandler(nullptr);
    auto error = std::make_exception_ptr(std::runtime_error("lost connection"));
    testing::internal::CaptureStderr();
    tk::UnhandledException::Report(error);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Unhandled exception: lost connection\n");
    EXPECT_EQ(tk::UnhandledException::LastError(), error);
}

TEST(UnhandledExceptionTest, ThrowingHandlerDoesNotEscapeReport)
{
    tk::UnhandledException::SetHandler(
        [](std::exception_ptr) { throw std::logic_error("handler broke"); });
    testing::internal::CaptureStderr();
    // The handler's own exception is written to stderr and does not escape Report.
    EXPECT_NO_THROW(tk::UnhandledException::Report(std::make_exception_ptr(42)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("handler broke"), std::string::npos);
    // This TEST has no fixture TearDown, so it clears the handler itself. Describe gives generic
    // text for a thrown int, which carries no message.
    tk::UnhandledException::SetHandler(nullptr);
    EXPECT_EQ(tk::UnhandledException::Describe(std::make_exception_ptr(42)),
        "an exception of unknown type");
}

} // namespace
