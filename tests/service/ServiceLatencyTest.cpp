// Requests are answered promptly whatever other connections do: beside slow senders and idle
// keep-alive connections, and under many busy keep-alive connections.
#include "tests/service/DatabaseProbe.h"
#include "tests/service/RawConnection.h"
#include "tests/service/RunningService.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Each slow client holds a connection that carries a request still being sent.
constexpr int SlowClients = 64;
// Idle connections connect and then never send anything.
constexpr int IdleConnections = 400;
constexpr int BusyConnections = 64;
// All busy connections share this total between them through one counter.
constexpr int Requests = 20'000;
// If the budget runs out, fewer than Requests latencies are recorded, and the count assertion
// below fails.
constexpr auto TimeBudget = std::chrono::seconds(90);

/// A connect only counts once the service accepted it: paced so that a short listen backlog
/// does not leave connections waiting in the kernel, where they would cost the service nothing.
void PaceConnects()
{
    // At 500 µs per connect, the 464 raw connections take about a quarter of a second to open.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

std::string Search(httplib::Client& client, const std::string& manifest)
{
    const auto answer = client.Post(
        "/api/parcels/search", R"({"query":")" + manifest + R"("})", "application/json");
    // A failed exchange and any status other than 200 both come back as empty text, which the
    // callers count as failed or wrong.
    return answer && answer->status == 200 ? answer->body : std::string();
}

TEST(ServiceLatency, Issue10_SearchesAnswerWithinASecondBesideSlowAndIdleConnections)
{
    // The 464 raw connections alone hold 928 descriptors, because the service runs in this same
    // process and each connection has both of its ends here.
    testing::AllowDescriptors(4096);
    testing::RunningService running;
    running.Start();
    const int port = running.Service().Port();
    httplib::Client reference("127.0.0.1", port);
    // The reference answer is taken before any load, so that every later search can be compared
    // against it.
    const std::string expected = Search(reference, "GLA101");
    ASSERT_NE(expected.find("GLA101"), std::string::npos);

    std::vector<std::unique_ptr<testing::RawConnection>> idle;
    for (int i = 0; i < IdleConnections; ++i) {
        idle.push_back(std::make_unique<testing::RawConnection>(port));
        ASSERT_TRUE(idle.back()->Connected());
        PaceConnects();
    }
    // Slow clients send a well-formed search one byte a second; it would take them minutes.
    const std::string request = "POST /api/parcels/search HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: 18\r\n\r\n"
                                R"({"query":"MAN104"})";
    std::vector<std::unique_ptr<testing::RawConnection>> slow;
    for (int i = 0; i < SlowClients; ++i) {
        slow.push_back(std::make_unique<testing::RawConnection>(port));
        ASSERT_TRUE(slow.back()->Connected());
        PaceConnects();
    }
    std::atomic<bool> dripping { true };
    std::thread dripper([&] {
        // Waiting in 50 ms ticks lets the flag stop the dripper within about 50 ms, instead of
        // after a full second.
        for (std::size_t at = 0; at < request.size() && dripping; ++at) {
            for (auto& connection : slow) {
                // Send does not block and ignores errors, so a connection the service has already
                // closed cannot stall the dripper.
                connection->Send(request.substr(at, 1));
            }
            for (int tick = 0; tick < 20 && dripping; ++tick) {
                std::this_thread::sleep_for(milliseconds(50));
            }
        }
    });

    // Fresh connections and one kept alive, over about three seconds: past the point where
    // slow clients would have taken every worker.
    httplib::Client kept("127.0.0.1", port);
    kept.set_keep_alive(true);
    kept.set_tcp_nodelay(true);
    milliseconds slowest { 0 };
    int wrong = 0;
    // Thirty rounds of at least 100 ms each add up to about three seconds. Each round times one
    // search on a new connection and one on the kept-alive connection.
    for (int i = 0; i < 30; ++i) {
        httplib::Client fresh("127.0.0.1", port);
        fresh.set_tcp_nodelay(true);
        for (httplib::Client* client : { &fresh, &kept }) {
            const auto started = Clock::now();
            wrong += Search(*client, "GLA101") == expected ? 0 : 1;
            slowest = std::max(
                slowest, std::chrono::duration_cast<milliseconds>(Clock::now() - started));
        }
        std::this_thread::sleep_for(milliseconds(100));
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(slowest, milliseconds(1000));
    std::cout << "slowest search beside slow and idle connections: " << slowest.count() << " ms\n";

    // By now the slow clients are past the request deadline: told so and closed.
    const std::string told = slow.front()->Receive(milliseconds(1500));
    EXPECT_TRUE(told.starts_with("HTTP/1.1 408")) << told;
    dripping = false;
    dripper.join();
}

TEST(ServiceLatency, Issue10_TwentyThousandRequestsOverSixtyFourConnections)
{
    testing::AllowDescriptors(4096);
    testing::RunningService running;
    running.Start();
    const int port = running.Service().Port();

    std::vector<std::string> manifests;
    std::vector<std::string> expected;
    {
        httplib::Client client("127.0.0.1", port);
        // There is one expected answer per distinct manifest, each checked to mention that
        // manifest.
        for (const auto& manifest : testing::ProbeRows(running.DatabasePath(),
                 "SELECT DISTINCT manifest FROM parcel ORDER BY manifest")) {
            manifests.push_back(manifest);
            expected.push_back(Search(client, manifest));
            ASSERT_NE(expected.back().find(manifest), std::string::npos) << manifest;
        }
    }

    const auto deadline = Clock::now() + TimeBudget;
    std::atomic<int> next { 0 };
    std::atomic<int> failed { 0 };
    std::atomic<int> wrong { 0 };
    std::vector<std::vector<double>> latencies(BusyConnections);
    std::vector<std::thread> threads;
    threads.reserve(BusyConnections);
    for (int c = 0; c < BusyConnections; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // Each value of next++ goes to exactly one thread, so indices 0 to Requests - 1 are
            // each searched once unless the deadline stops the threads first.
            for (int i = next++; i < Requests && Clock::now() < deadline; i = next++) {
                // The searches cycle through the manifests: with 5 manifests, request 12 searches
                // manifests[2].
                const std::size_t which = static_cast<std::size_t>(i) % manifests.size();
                const auto started = Clock::now();
                const std::string answer = Search(client, manifests[which]);
                // Each thread appends only to its own vector, so the latency vectors need no lock.
                latencies[static_cast<std::size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - started).count());
                if (answer.empty()) {
                    ++failed;
                } else if (answer != expected[which]) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<double> all;
    for (const auto& each : latencies) {
        all.insert(all.end(), each.begin(), each.end());
    }
    ASSERT_EQ(all.size(), static_cast<std::size_t>(Requests)) << "the time budget ran out";
    std::sort(all.begin(), all.end());
    // With 20000 samples the p99 is element 19800 of the sorted list and the p50 is element 10000.
    const double p99 = all[all.size() * 99 / 100];
    const double p50 = all[all.size() / 2];
    std::cout << "20k searches over 64 connections: p50 " << p50 << " ms, p99 " << p99
              << " ms, max " << all.back() << " ms\n";
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(p99, 200.0);
    EXPECT_LE(all.back(), 1000.0);
}

} // namespace
} // namespace demo
