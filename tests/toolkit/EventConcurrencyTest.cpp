#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "toolkit/Event.h"
#include "toolkit/Object.h"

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
            for (int i = 0; i < perThread; ++i) {
                auto token = event.Add([&](tk::Object&, const int& n) { calls += n; });
                if (i % 2 == 0) {
                    event.Remove(token);
                } else {
                    kept[t].push_back(token);
                }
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
    kept.clear();
    EXPECT_FALSE(event.HasHandlers());
}
