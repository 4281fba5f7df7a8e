/*
 * Stress tests for tk::Event and for posting to the main thread while the platform changes. The
 * first two add, remove and subscribe handlers from eight threads at once and then count, by
 * raising the event, that exactly the kept handlers remain. The third posts from worker threads
 * while the main thread replaces and removes the platform, then drains each platform and checks
 * that every post either ran or was refused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "toolkit/Errors.h"
#include "toolkit/Event.h"
#include "toolkit/IPlatform.h"
#include "toolkit/Object.h"
#include "toolkit/application/Device.h"
#include "toolkit/headless/HeadlessPlatform.h"

TEST(EventConcurrency, AddAndRemoveFromManyThreadsLosesNoHandler)
{
    tk::Event<int> event;
    tk::Object sender;
    constexpr int threads = 8;
    constexpr int perThread = 400;
    std::atomic<int> calls { 0 };
    std::vector<std::vector<tk::EventToken>> kept(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // Even iterations remove their handler at once and odd ones keep it: 8 threads times
            // 200 kept gives 1600 handlers.
            for (int i = 0; i < perThread; ++i) {
                auto token = event.Add([&](tk::Object&, const int& n) { calls += n; });
                if (i % 2 == 0) {
                    event.Remove(token);
                } else {
                    kept[t].push_back(token);
                }
                // Raising with 0 during the churn exercises Raise concurrently with Add and Remove
                // without changing the count of calls.
                if (i % 50 == 0) {
                    event.Raise(sender, 0);
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(event.HandlerCount(), static_cast<std::size_t>(threads * perThread / 2));
    event.Raise(sender, 1);
    EXPECT_EQ(calls.load(), threads * perThread / 2);
    for (const auto& tokens : kept) {
        for (auto token : tokens) {
            event.Remove(token);
        }
    }
    EXPECT_FALSE(event.HasHandlers());
}

TEST(EventConcurrency, SubscriptionsMadeAndDroppedOnManyThreadsRemoveExactlyTheirOwn)
{
    tk::Event<int> event;
    tk::Object sender;
    constexpr int threads = 8;
    constexpr int perThread = 300;
    std::atomic<int> calls { 0 };
    std::vector<std::vector<tk::EventSubscription>> kept(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                auto subscription = event.Subscribe([&](tk::Object&, const int& n) { calls += n; });
                // Subscriptions made on iterations where i % 3 == 0 are destroyed at the end of
                // the iteration, which must remove their handler: 100 of 300 per thread, leaving
                // 200 per thread.
                if (i % 3 != 0) {
                    kept[t].push_back(std::move(subscription));
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    constexpr int keptCount = threads * (perThread - perThread / 3);
    EXPECT_EQ(event.HandlerCount(), static_cast<std::size_t>(keptCount));
    event.Raise(sender, 1);
    EXPECT_EQ(calls.load(), keptCount);
    // Destroying the kept subscriptions removes the rest, so no handler may remain.
    kept.clear();
    EXPECT_FALSE(event.HasHandlers());
}

TEST(PlatformConcurrency, WorkersPostWhileThePlatformIsReplacedAndRemoved)
{
    // Workers post to the UI thread while it swaps platforms; each post lands on a platform
    // that was installed at some point, or is refused when none is, and none is lost or torn.
    constexpr int workers = 4;
    constexpr int postsPerWorker = 2000;
    constexpr int swaps = 200;
    std::atomic<int> refused { 0 };
    std::vector<std::shared_ptr<tk::HeadlessPlatform>> platforms;
    std::vector<std::thread> threads;
    platforms.push_back(std::make_shared<tk::HeadlessPlatform>());
    tk::Platform::Set(platforms.back());
    for (int t = 0; t < workers; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < postsPerWorker; ++i) {
                try {
                    tk::Device::BeginInvokeOnMainThread([] {});
                } catch (const tk::InvalidOperationError&) {
                    ++refused;
                }
            }
        });
    }
    for (int i = 0; i < swaps; ++i) {
        // Every tenth swap removes the platform, and posts during those windows throw
        // InvalidOperationError instead of being queued.
        if (i % 10 == 9) {
            tk::Platform::Set(nullptr);
        } else {
            auto platform = std::make_shared<tk::HeadlessPlatform>();
            platforms.push_back(platform);
            tk::Platform::Set(platform);
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The platform is removed before the queues are drained; each RunPending returns how many
    // posts ran on that platform.
    tk::Platform::Set(nullptr);
    std::size_t posted = 0;
    for (const auto& platform : platforms) {
        posted += platform->RunPending();
    }
    // Each post counts once, either as run somewhere or as refused, so the total must be 4 workers
    // times 2000.
    EXPECT_EQ(posted + static_cast<std::size_t>(refused.load()),
        static_cast<std::size_t>(workers * postsPerWorker));
}
