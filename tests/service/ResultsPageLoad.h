// Drives the demo service the way many results pages do: a large route seeded into a fresh
// database, then rounds of the page's five requests over several keep-alive connections,
// every answer checked against the first one, which is checked against the database.
// Shared by the service's memory test and its benchmark figure.
#pragma once

#include "tests/service/DatabaseProbe.h"
#include "tests/service/ServiceProcess.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <sqlite3.h>

namespace demo::testing {

/// The route every request of the page names, grown to a large one.
inline constexpr const char* LargeRoute = "MAN104";

struct PageRequest {
    const char* Path;
    const char* Body; // nullptr: a GET
};

/// A results page's requests: the statuses, the delivery slots and the consignments of the
/// route, then the two detail fetches of its first stop.
inline constexpr std::array<PageRequest, 5> ResultsPageRequests { {
    { "/api/parcels/search", R"({"query":"MAN104"})" },
    { "/api/slots", nullptr },
    { "/api/consignments/by-manifest", R"({"query":"MAN104"})" },
    { "/api/stops/instructions", R"({"query":"MAN104","stop":1})" },
    { "/api/stops/notes", R"({"query":"MAN104","stop":1})" },
} };

/// Copies the route's parcels under new tracking numbers until it holds at least `parcels`;
/// returns how many it holds. The database must be seeded already.
inline int GrowLargeRoute(const std::filesystem::path& database, int parcels)
{
    const auto count = [&database] {
        return std::stoi(ProbeRows(database,
            std::string("SELECT count(*) FROM parcel WHERE manifest = '") + LargeRoute + "'")
                             .at(0));
    };
    const int copies = parcels / std::max(1, count());
    sqlite3* connection = nullptr;
    if (sqlite3_open(database.c_str(), &connection) != SQLITE_OK) {
        sqlite3_close(connection);
        throw std::runtime_error("cannot open " + database.string());
    }
    const std::string grow = "WITH RECURSIVE copy(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM "
                             "copy WHERE n < "
        + std::to_string(copies)
        + ") INSERT INTO parcel SELECT p.tracking || '-' || copy.n, p.manifest, p.stop_no, "
          "p.recipient, p.address, p.status, p.declared_value, p.booked_at, p.out_at, "
          "p.delivered_at FROM parcel p, copy WHERE p.manifest = '"
        + LargeRoute + "'";
    const int result = sqlite3_exec(connection, grow.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    if (result != SQLITE_OK) {
        throw std::runtime_error("cannot grow the route");
    }
    return count();
}

/// How often a record opener of the service's answers occurs: one per record.
inline std::size_t RecordCount(const std::string& answer)
{
    std::size_t count = 0;
    for (auto at = answer.find("{\"Manifest\":"); at != std::string::npos;
         at = answer.find("{\"Manifest\":", at + 1)) {
        ++count;
    }
    return count;
}

struct PageLoadResult {
    std::size_t PageBytes = 0;
    std::size_t ResidentBefore = 0;
    std::size_t ResidentPeak = 0;
    std::size_t ResidentAfter = 0;
    int Requests = 0;
    int Failed = 0;
    int Wrong = 0;
    /// What is wrong with the reference answers, if anything.
    std::string ReferenceProblem;
};

/// Fetches the page once as the reference, checks its record counts against the database,
/// then runs `rounds` rounds of it over `connections` connections, sampling the service's
/// resident memory meanwhile.
inline PageLoadResult RunResultsPages(ServiceProcess& service, int port,
    const std::filesystem::path& database, int rounds, int connections)
{
    PageLoadResult result;
    const auto fetch = [](httplib::Client& client, const PageRequest& request) {
        const auto answer = request.Body
            ? client.Post(request.Path, request.Body, "application/json")
            : client.Get(request.Path);
        return answer && answer->status == 200 ? answer->body : std::string();
    };
    std::vector<std::string> reference;
    {
        httplib::Client client("127.0.0.1", port);
        for (const auto& request : ResultsPageRequests) {
            reference.push_back(fetch(client, request));
            result.PageBytes += reference.back().size();
        }
    }
    const auto expect = [&](std::size_t index, const std::string& sql) {
        const auto want = static_cast<std::size_t>(std::stoi(ProbeRows(database, sql).at(0)));
        if (RecordCount(reference[index]) != want || !reference[index].ends_with("]")) {
            result.ReferenceProblem += std::string(ResultsPageRequests[index].Path) + " holds "
                + std::to_string(RecordCount(reference[index])) + " records, not "
                + std::to_string(want) + "; ";
        }
    };
    const std::string route = std::string("'") + LargeRoute + "'";
    expect(0, "SELECT count(*) FROM parcel WHERE manifest = " + route);
    expect(1, "SELECT count(*) FROM parcel");
    expect(2, "SELECT count(*) FROM parcel WHERE manifest = " + route);
    expect(3, "SELECT count(*) FROM stop_instruction WHERE stop_no = 1 AND manifest = " + route);
    expect(4, "SELECT count(*) FROM stop_note WHERE stop_no = 1 AND manifest = " + route);

    result.ResidentBefore = service.ResidentBytes();
    std::atomic<int> nextRound { 0 };
    std::atomic<int> requests { 0 };
    std::atomic<int> failed { 0 };
    std::atomic<int> wrong { 0 };
    std::atomic<bool> running { true };
    std::atomic<std::size_t> peak { result.ResidentBefore };
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak.load(), service.ResidentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::vector<std::thread> clients;
    clients.reserve(static_cast<std::size_t>(connections));
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(10, 0);
            while (nextRound++ < rounds) {
                for (std::size_t i = 0; i < ResultsPageRequests.size(); ++i) {
                    const std::string answer = fetch(client, ResultsPageRequests[i]);
                    ++requests;
                    if (answer.empty()) {
                        ++failed;
                    } else if (answer != reference[i]) {
                        ++wrong;
                    }
                }
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    running = false;
    sampler.join();
    result.ResidentAfter = service.ResidentBytes();
    result.ResidentPeak = std::max(peak.load(), result.ResidentAfter);
    result.Requests = requests;
    result.Failed = failed;
    result.Wrong = wrong;
    return result;
}

} // namespace demo::testing
