/*
 * Tests the main-thread queue that tk::Device::BeginInvokeOnMainThread feeds on a headless
 * platform. Steps wait until the test pumps them with RunPending, and they run in the order they
 * were queued. Steps may be queued from any thread but run only on the pumping thread. A step that
 * throws goes to the unhandled-exception handler without stopping the pump, and queueing with no
 * platform installed throws.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessFixture.h"
#include "toolkit/application/Device.h"

namespace {

using DispatcherTest = HeadlessFixture;

TEST_F(DispatcherTest, StepsRunInQueueOrderOnlyWhenPumped)
{
    std::vector<std::string> ran;
    tk::Device::BeginInvokeOnMainThread([&] { ran.push_back("a"); });
    tk::Device::BeginInvokeOnMainThread([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(platform->PendingCount(), 2u);

    // RunPending returns how many steps it ran, so the second call finds the queue empty and
    // returns 0.
    EXPECT_EQ(platform->RunPending(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(platform->RunPending(), 0u);
}

TEST_F(DispatcherTest, StepQueuedByAStepRunsInTheNextPump)
{
    std::vector<std::string> ran;
    tk::Device::BeginInvokeOnMainThread([&] {
        ran.push_back("first");
        tk::Device::BeginInvokeOnMainThread([&] { ran.push_back("queued by first"); });
    });
    tk::Device::BeginInvokeOnMainThread([&] { ran.push_back("second"); });

    // A pump runs only the steps queued before it began, so the step that "first" queues waits for
    // the next pump and stays pending.
    platform->RunPending();
    EXPECT_EQ(ran, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(platform->PendingCount(), 1u);
    platform->RunPending();
    EXPECT_EQ(ran.back(), "queued by first");
}

TEST_F(DispatcherTest, StepsQueuedFromOtherThreadsAllRunOnThePumpingThread)
{
    constexpr int Threads = 4;
    constexpr int StepsPerThread = 250;
    std::vector<std::thread::id> runners;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < StepsPerThread; ++i) {
                tk::Device::BeginInvokeOnMainThread(
                    [&] { runners.push_back(std::this_thread::get_id()); });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 × 250 = 1000 steps were queued. runners needs no lock: only the steps write to it, and all
    // of them run on this thread.
    EXPECT_EQ(platform->RunPending(), static_cast<std::size_t>(Threads * StepsPerThread));
    ASSERT_EQ(runners.size(), static_cast<std::size_t>(Threads * StepsPerThread));
    for (auto id : runners) {
        ASSERT_EQ(id, std::this_thread::get_id());
    }
}

TEST_F(DispatcherTest, ThrowingStepIsReportedAndLaterStepsStillRun)
{
    std::vector<std::string> reported;
    tk::UnhandledException::SetHandler([&](std::exception_ptr error) {
        reported.push_back(tk::UnhandledException::Describe(error));
    });
    bool laterRan = false;
    tk::Device::BeginInvokeOnMainThread([] { throw std::runtime_error("step failed"); });
    tk::Device::BeginInvokeOnMainThread([&] { laterRan = true; });

    // The throw stays inside RunPending; the handler gets the error's message and the step after
    // it still runs.
    EXPECT_NO_THROW(platform->RunPending());
    EXPECT_EQ(reported, (std::vector<std::string> { "step failed" }));
    EXPECT_TRUE(laterRan);
}

TEST(DispatcherWithoutPlatformTest, QueueingWithoutAPlatformFailsLoudly)
{
    // A plain TEST has no fixture, so it removes the platform itself; the idiom query then reports
    // Unsupported instead of throwing.
    tk::Platform::Set(nullptr);
    EXPECT_THROW(tk::Device::BeginInvokeOnMainThread([] {}), tk::InvalidOperationError);
    EXPECT_EQ(tk::Device::Idiom(), tk::TargetIdiom::Unsupported);
}

} // namespace
