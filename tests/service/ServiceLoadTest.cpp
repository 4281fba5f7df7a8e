// 20,000 requests over 16 connections, each thread with its own client: no request may fail,
// and every answer must hold exactly the parcels the database holds for its query.
#include "app/DataService.h"
#include "app/JsonRecordReader.h"
#include "tests/service/DatabaseProbe.h"
#include "tests/service/RunningService.h"

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace demo {
namespace {

// 16 threads × 1250 requests = 20,000, and all must finish within the 45 s budget.
constexpr int Threads = 16;
constexpr int RequestsPerThread = 1250;
constexpr auto TimeBudget = std::chrono::seconds(45);

TEST(ServiceLoad, ManyConcurrentExchangesLoseAndCorruptNothing)
{
    testing::RunningService running;
    running.Start();

    // The truth: tracking numbers per manifest, in tracking order as the service sends them.
    std::map<std::string, std::string> expected;
    for (const auto& row : testing::ProbeRows(
             running.DatabasePath(), "SELECT manifest, tracking FROM parcel ORDER BY tracking")) {
        // Each probe row is "manifest|tracking". It is split at the first '|', and tracking
        // numbers are joined with ';' per manifest in tracking order, the same form as got below.
        const auto bar = row.find('|');
        expected[row.substr(0, bar)] += row.substr(bar + 1) + ";";
    }
    std::vector<std::string> manifests;
    for (const auto& entry : expected) {
        manifests.push_back(entry.first);
    }
    ASSERT_GT(manifests.size(), 50U);

    const std::string search = ServiceAddress::Endpoint(DataService::ParcelSearchPath);
    const std::string consignments
        = ServiceAddress::Endpoint(DataService::ConsignmentsByManifestPath);
    const auto deadline = std::chrono::steady_clock::now() + TimeBudget;
    std::atomic<int> done { 0 };
    std::atomic<int> failed { 0 };
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < RequestsPerThread && std::chrono::steady_clock::now() < deadline;
                 ++i) {
                const std::string& manifest
                    = manifests[static_cast<std::size_t>(t * 7 + i) % manifests.size()];
                std::string got;
                try {
                    const std::string body = DataService::ShortBody(manifest);
                    // Even requests use the parcel search and take Text3; odd ones use
                    // consignments by manifest and take Text2. A record for another manifest adds
                    // "!", so a row that belongs to another manifest makes got differ.
                    if (i % 2 == 0) {
                        for (const auto& record : JsonRecordReader::ReadInPlace<StatusRecord>(
                                 DataService::JsonCleanup(DataService::PostText(search, body)))) {
                            got += (record->Text1 == manifest ? record->Text3.value_or("?") : "!")
                                + ";";
                        }
                    } else {
                        for (const auto& record :
                            JsonRecordReader::ReadInPlace<EntryRecord>(DataService::JsonCleanup(
                                DataService::PostText(consignments, body)))) {
                            got += (record->Text1 == manifest ? record->Text2.value_or("?") : "!")
                                + ";";
                        }
                    }
                } catch (const std::exception&) {
                    ++failed;
                }
                // A request that threw leaves got empty or partial. Every manifest has at least
                // one row, so such a request also counts as wrong.
                if (got != expected.at(manifest)) {
                    ++wrong;
                }
                ++done;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // done falls short only when the deadline stops threads before their 1250 requests.
    EXPECT_EQ(done.load(), Threads * RequestsPerThread) << "the time budget ran out";
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace demo
