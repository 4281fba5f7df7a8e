// The service keeps its limits whatever clients do: slow or chunked senders, slow or stalled
// readers, oversized or malformed header blocks, more connections than descriptors, and a
// database that fails under an answer.
#include "tests/service/RawConnection.h"
#include "tests/service/ResultsPageLoad.h"
#include "tests/service/RunningService.h"
#include "tests/service/ServiceProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::RawConnection;

/// A search on a fresh connection: its status (0 for none) and how long it took.
std::pair<int, milliseconds> TimedSearch(int port, std::string_view manifest)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5, 0);
    const auto started = Clock::now();
    const auto answer = client.Post("/api/parcels/search",
        R"({"query":")" + std::string(manifest) + R"("})", "application/json");
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    const bool found = answer && answer->body.find(manifest) != std::string::npos;
    // A 200 counts only if the body contains the manifest; otherwise 0 is returned, as it is when
    // there is no answer within the 5 s read timeout. Other statuses pass through unchanged: 503
    // stays 503, and a 200 without "GLA101" in its body becomes 0.
    return { answer && (answer->status != 200 || found) ? answer->status : 0, took };
}

/// The slowest of `count` searches spread over about `count` × 100 ms.
milliseconds SlowestSearch(int port, int count)
{
    milliseconds slowest { 0 };
    for (int i = 0; i < count; ++i) {
        const auto [status, took] = TimedSearch(port, "GLA101");
        EXPECT_EQ(status, 200);
        slowest = std::max(slowest, took);
        // The 100 ms pause spreads the searches out, so 12 searches span at least 1.2 s beside
        // whatever load the test has started.
        std::this_thread::sleep_for(milliseconds(100));
    }
    return slowest;
}

class ServiceLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Raised before Start, because these tests hold dozens of raw connections at once.
        testing::AllowDescriptors(4096);
        running_.Start();
        port_ = running_.Service().Port();
    }

    testing::RunningService running_;
    int port_ = 0;
};

TEST_F(ServiceLimits, Issue20_ChunkedBodiesArriveWithinTheRequestDeadline)
{
    // A whole chunked request is read and answered.
    RawConnection whole(port_);
    // The body is split into two chunks with hex sizes: 8 for {"query" (8 bytes) and a, that is
    // 10, for :"MAN104"} (10 bytes), followed by the zero chunk that ends it.
    whole.Send("POST /api/parcels/search HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: "
               "chunked\r\n\r\n8\r\n{\"query\"\r\na\r\n:\"MAN104\"}\r\n0\r\n\r\n");
    const std::string answer = whole.Receive(milliseconds(2000), 200);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;

    // Senders dripping a chunked body hold no worker, and end at the deadline.
    std::vector<std::unique_ptr<RawConnection>> drippers;
    // Each dripper announces a 0x20 = 32-byte chunk but sends only "{", so its body can never
    // complete.
    for (int i = 0; i < 16; ++i) {
        drippers.push_back(std::make_unique<RawConnection>(port_));
        drippers.back()->Send("POST /api/parcels/search HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n20\r\n{");
    }
    std::atomic<bool> dripping { true };
    std::thread dripper([&] {
        // One byte goes to each dripper every 10 ticks of 50 ms, so at most 4 more bytes in about
        // 2 s, far short of the 32 announced. Bytes keep arriving, so only an overall request
        // deadline, not an idle timeout, can end these requests.
        for (int tick = 0; tick < 40 && dripping; ++tick) {
            if (tick % 10 == 0) {
                for (auto& connection : drippers) {
                    connection->Send(" ");
                }
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
    });
    EXPECT_LT(SlowestSearch(port_, 12), milliseconds(1000));
    // This follows at least 1.2 s of searches, giving the first dripper about 2.7 s in all to be
    // answered with 408.
    const std::string told = drippers.front()->Receive(milliseconds(1500));
    EXPECT_TRUE(told.starts_with("HTTP/1.1 408")) << told;
    // The flag is cleared before the join so the thread leaves its loop early instead of running
    // all 40 ticks.
    dripping = false;
    dripper.join();
}

TEST_F(ServiceLimits, Issue20_SlowAndStalledReadersHoldNoWorker)
{
    // Half stop reading at once, half take 4 KB a second, of a 6 MB answer each.
    ASSERT_GE(testing::GrowLargeRoute(running_.DatabasePath(), 20'000), 20'000);
    constexpr int readerCount = 64;
    std::vector<std::unique_ptr<RawConnection>> readers;
    for (int i = 0; i < readerCount; ++i) {
        readers.push_back(std::make_unique<RawConnection>(port_));
        ASSERT_TRUE(readers.back()->Connected());
        readers.back()->Send("GET /api/parcels HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    std::atomic<bool> reading { true };
    std::thread slowReader([&] {
        for (int tick = 0; tick < 60 && reading; ++tick) {
            // Only even-indexed readers read; odd ones never read again. 400 bytes every 100 ms is
            // the 4 KB a second above, for at most 60 ticks.
            for (std::size_t i = 0; i < readers.size(); i += 2) {
                readers[i]->Receive(milliseconds(1), 400);
            }
            std::this_thread::sleep_for(milliseconds(100));
        }
    });

    // A reader at 16 KB/s is served past the time the service allows without progress.
    std::atomic<std::size_t> honestBytes { 0 };
    std::atomic<bool> honestCut { false };
    std::thread honest([&] {
        RawConnection connection(port_, 16 * 1024);
        connection.Send("GET /api/parcels HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        for (int second = 0; second < 12 && !connection.Closed(); ++second) {
            const auto started = Clock::now();
            honestBytes += connection.Receive(milliseconds(1000), std::size_t { 16 } * 1024).size();
            // Sleeping until a second after the tick began keeps the pace at 16 KB per second,
            // however long the Receive took.
            std::this_thread::sleep_until(started + milliseconds(1000));
        }
        honestCut = connection.Closed();
    });
    // This gives the readers' requests time to reach the service before searches are timed beside
    // them.
    std::this_thread::sleep_for(milliseconds(500));
    const milliseconds slowest = SlowestSearch(port_, 20);
    std::cout << "slowest search beside " << readerCount << " slow readers: " << slowest.count()
              << " ms\n";
    EXPECT_LT(slowest, milliseconds(1000));
    honest.join();
    EXPECT_FALSE(honestCut);
    // Ten of its twelve seconds' worth at least: the first goes to the answer's start.
    EXPECT_GE(honestBytes.load(), std::size_t { 160 } * 1024);
    reading = false;
    slowReader.join();
}

/// The body of a chunked HTTP answer, or nothing when `answer` is not a whole one.
std::optional<std::string> ChunkedBody(const std::string& answer)
{
    // Traced on "...\r\n\r\n5\r\nhello\r\n0\r\n\r\n": the 5 is read as hex, "hello" is appended,
    // and the zero chunk then needs exactly "\r\n" after it, so the body "hello" is returned.
    std::size_t at = answer.find("\r\n\r\n");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    at += 4;
    std::string body;
    for (;;) {
        const std::size_t lineEnd = answer.find("\r\n", at);
        if (lineEnd == std::string::npos) {
            return std::nullopt;
        }
        const std::size_t size = std::stoul(answer.substr(at, lineEnd - at), nullptr, 16);
        at = lineEnd + 2;
        if (size == 0) {
            // The text after the zero-size line must equal "\r\n" exactly, so trailers or bytes
            // after the end count as not whole.
            return answer.compare(at, std::string::npos, "\r\n") == 0 ? std::optional(body)
                                                                      : std::nullopt;
        }
        // A chunk counts only if all its bytes and its closing CRLF have arrived; a cut answer
        // ends up here.
        if (answer.size() < at + size + 2 || answer.compare(at + size, 2, "\r\n") != 0) {
            return std::nullopt;
        }
        body.append(answer, at, size);
        at += size + 2;
    }
}

TEST_F(ServiceLimits, Issue20_AReaderAtSixteenKilobytesASecondGetsItsWholeAnswer)
{
    // An answer twice what the service holds for a connection (256 KB), so that making it
    // waits on this reader's progress, and taken over more than three times the 10 s the
    // service allows a connection without progress. Only a lack of progress may end it.
    ASSERT_GE(testing::GrowLargeRoute(running_.DatabasePath(), 2800), 2800);
    const std::string search = R"({"query":"MAN104"})";
    httplib::Client fast("127.0.0.1", port_);
    const auto reference = fast.Post("/api/parcels/search", search, "application/json");
    ASSERT_TRUE(reference && reference->status == 200);
    ASSERT_GE(reference->body.size(), std::size_t { 512 } * 1024);

    constexpr std::size_t perSecond = std::size_t { 16 } * 1024;
    RawConnection reader(port_, static_cast<int>(perSecond));
    reader.Send("POST /api/parcels/search HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                "application/json\r\nContent-Length: "
        + std::to_string(search.size()) + "\r\nConnection: close\r\n\r\n" + search);
    const auto started = Clock::now();
    // Twice the time an exact 16 KB/s reader needs: a 512 KB body gives 2 × 524288 / 16384 = 64 s.
    const auto bound = started + std::chrono::seconds(2 * reference->body.size() / perSecond);
    std::string answer;
    while (!reader.Closed() && !answer.ends_with("\r\n0\r\n\r\n") && Clock::now() < bound) {
        const auto second = Clock::now();
        answer += reader.Receive(milliseconds(1000), perSecond);
        std::this_thread::sleep_until(second + milliseconds(1000));
    }
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started);
    std::cout << "took " << answer.size() << " bytes in " << took.count() << " s\n";
    // At 16 KB a second, a body of at least 512 KB needs at least 32 s, so a shorter run means the
    // answer ended early.
    EXPECT_GE(took, std::chrono::seconds(30));
    const auto body = ChunkedBody(answer);
    ASSERT_TRUE(body.has_value()) << "cut after " << answer.size() << " bytes";
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure prints only the two sizes and not both large
    // bodies.
    EXPECT_TRUE(*body == reference->body) << body->size() << " of " << reference->body.size();
}

TEST_F(ServiceLimits, Issue20_TheHeaderLimitHoldsHoweverTheHeadersArrive)
{
    struct Case {
        std::size_t HeaderBytes;
        bool InPieces;
        const char* Status;
    };
    const Case cases[] = {
        { std::size_t { 15 } * 1024, false, "HTTP/1.1 200" },
        { std::size_t { 17 } * 1024, false, "HTTP/1.1 431" },
        { std::size_t { 60 } * 1024, false, "HTTP/1.1 431" },
        { std::size_t { 100 } * 1024, false, "HTTP/1.1 431" },
        { std::size_t { 17 } * 1024, true, "HTTP/1.1 431" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.HeaderBytes) + (c.InPieces ? " in pieces" : " at once"));
        std::string request = "GET /api/slots HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (std::size_t line = 0; line < c.HeaderBytes / 1024; ++line) {
            // Each filler line takes 1014 or 1015 bytes. The 15 KB case totals 15278 bytes with
            // the other lines, and the 17 KB case 17308, so the service's header limit must lie
            // between these.
            request += "X-Filler-" + std::to_string(line) + ": " + std::string(1000, 'x') + "\r\n";
        }
        request += "Connection: close\r\n\r\n";
        RawConnection connection(port_);
        if (c.InPieces) {
            // Sending 1 KB slices 5 ms apart makes the limit apply across many partial reads, not
            // only to one large read.
            for (std::size_t at = 0; at < request.size(); at += 1024) {
                connection.SendAll(request.substr(at, 1024), milliseconds(1000));
                std::this_thread::sleep_for(milliseconds(5));
            }
        } else {
            connection.SendAll(request, milliseconds(2000));
        }
        const std::string answer = connection.Receive(milliseconds(2000), 64);
        EXPECT_TRUE(answer.starts_with(c.Status)) << answer.substr(0, 40);
    }
}

TEST_F(ServiceLimits, Issue20_BareLineFeedRequestsAreRefusedAtOnce)
{
    // The three requests: only bare LFs; a CRLF request line followed by LF-only headers; and a
    // bare-LF request line with nothing after it. Each must be refused within 500 ms, without
    // waiting for more input.
    for (const char* request : { "GET /api/slots HTTP/1.1\nHost: 127.0.0.1\n\n",
             "GET /api/slots HTTP/1.1\r\nHost: x\n\n", "GET /api/slots HTTP/1.1\n" }) {
        SCOPED_TRACE(request);
        RawConnection connection(port_);
        const auto started = Clock::now();
        connection.Send(request);
        const std::string answer = connection.Receive(milliseconds(1500));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 400")) << answer;
        EXPECT_LT(Clock::now() - started, milliseconds(500));
    }
}

TEST_F(ServiceLimits, Issue20_TheServiceServesOnAfterTheDatabaseFailsUnderAnAnswer)
{
    const auto database = running_.DatabasePath();
    // The copy is kept so that the intact file can be restored after the truncation below.
    const auto copy = database.string() + ".copy";
    std::filesystem::copy_file(database, copy);

    RawConnection reader(port_, std::size_t { 16 } * 1024);
    reader.Send("GET /api/parcels HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_FALSE(reader.Receive(milliseconds(2000), std::size_t { 64 } * 1024).empty());
    // The file shrinks to a third while the reader is part-way through its answer, so the failure
    // happens during streaming.
    std::filesystem::resize_file(database, std::filesystem::file_size(database) / 3);
    const std::string rest = reader.Receive(milliseconds(10000));
    EXPECT_TRUE(reader.Closed());
    // The connection must close without the final zero chunk, so a client can tell the answer was
    // cut.
    EXPECT_FALSE(rest.ends_with("\r\n0\r\n\r\n")) << "the cut answer looks whole";

    // Each later request gets an answer: the data, or that the database cannot be read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(5, 0);
        const auto answer
            = client.Post("/api/parcels/search", R"({"query":"MAN104"})", "application/json");
        ASSERT_TRUE(answer) << "attempt " << attempt;
        EXPECT_TRUE(answer->status == 503 || answer->status == 200) << answer->status;
        if (answer->status == 503) {
            EXPECT_NE(answer->body.find("database"), std::string::npos) << answer->body;
        }
    }
    // Once the file is whole again, so are the answers.
    std::filesystem::copy_file(
        database.string() + ".copy", database, std::filesystem::copy_options::overwrite_existing);
    // TimedSearch gives 200 only if the body names MAN104, so this also checks that the data is
    // readable again.
    const auto [status, took] = TimedSearch(port_, "MAN104");
    EXPECT_EQ(status, 200);
}

TEST(ServiceDescriptors, Issue20_ConnectionsStayBelowTheDescriptorLimit)
{
    testing::AllowDescriptors(4096);
    struct Case {
        const char* Limit;
        int Idle;
        bool FirstKept;
    };
    // Under a soft limit the hard one is taken up; under a hard limit the idle give way.
    const Case cases[] = { { "--nofile=256:4096", 600, true }, { "--nofile=256:256", 600, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Limit);
        testing::TemporaryFolder folder;
        testing::ServiceProcess process(DEMO_SERVICE_EXECUTABLE, folder.Path() / "dispatch.sqlite3",
            {}, { "/usr/bin/prlimit", c.Limit });
        const int port = process.Port(std::chrono::seconds(20));
        ASSERT_GT(port, 0);
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < c.Idle; ++i) {
            idle.push_back(std::make_unique<RawConnection>(port));
            ASSERT_TRUE(idle.back()->Connected());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const auto [status, took] = TimedSearch(port, "GLA101");
        EXPECT_EQ(status, 200);
        EXPECT_LT(took, milliseconds(1000));
        // The 100 ms Receive is done before Closed is read.
        idle.front()->Receive(milliseconds(100));
        EXPECT_EQ(!idle.front()->Closed(), c.FirstKept);
    }
}

TEST(ServiceExecutable, Issue20_AnEmptyAccessCodeListIsCalledEmpty)
{
    testing::TemporaryFolder folder;
    const auto codes = folder.Path() / "codes.csv";
    std::ofstream { codes }.flush();
    const std::string command = std::string(DEMO_SERVICE_EXECUTABLE) + " --port 0 --db "
        + (folder.Path() / "db.sqlite3").string() + " --access-codes " + codes.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    // WEXITSTATUS takes the exit code out of the status that pclose returns; exit code 2 is
    // expected.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(output.find("holds no codes"), std::string::npos) << output;
}

} // namespace
} // namespace demo
