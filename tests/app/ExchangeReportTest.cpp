// How failed exchanges reach a person: what kind of failure each bad answer or absent service
// is, the message naming the service and what to try, the one line of detail; answers that are
// not readable told apart from answers that find nothing; the query consumed also when an
// exchange fails; and the exchange running off the waiting thread.
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/JsonRecordReader.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "tests/app/FixtureServer.h"
#include "tests/app/LoopbackListener.h"
#include "toolkit/headless/HeadlessPlatform.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace demo {
namespace {

using testing::CannedAnswer;
using testing::FixtureServer;

/// Runs `call`, expecting an ExchangeError, and returns it.
template <class Call> ExchangeError FailureOf(Call call)
{
    // Any other exception type passes through and fails the test on its own.
    try {
        call();
    } catch (const ExchangeError& error) {
        return error;
    }
    ADD_FAILURE() << "no ExchangeError";
    // The test goes on with a Failed error, so the checks that follow report against it instead of
    // stopping here.
    return { ExchangeFailure::Failed, "", 0, "" };
}

/// A loopback listener whose queue of connections is full: a new connection gets no answer
/// to its first packet, so connecting to it times out.
class FullListener {
public:
    FullListener()
    {
        for (int i = 0; i < 4; ++i) {
            // Four non-blocking connects take up the listener's queue without waiting for it.
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // Non-blocking: the connection completes, or waits in the queue, on its own.
            static_cast<void>(
                connect(filler, listener_.Address(), testing::LoopbackListener::AddressLength));
            fillers_.push_back(filler);
        }
        // Gives the filler connections time to settle before the test makes its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The filler sockets are closed only here, so the queue stays full for the object's whole
    // lifetime; copying is deleted because the object owns these descriptors.
    ~FullListener()
    {
        for (int filler : fillers_) {
            close(filler);
        }
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    std::string BaseUrl() const { return listener_.BaseUrl(); }

private:
    testing::LoopbackListener listener_ { 0 };
    std::vector<int> fillers_;
};

/// A loopback service that answers the first request on its first connection with an empty
/// list and then stalls: it takes every later request and answers none.
class StallingService {
public:
    // thread_ is declared last, so the listener, the connection list and stop_ exist before Serve
    // starts.
    StallingService()
        : thread_([this] { Serve(); })
    {
    }
    // Serve checks stop_ at least every 20 ms, so the join returns promptly. Connections are
    // closed only after the join, because Serve appends to the list.
    ~StallingService()
    {
        stop_ = true;
        thread_.join();
        for (int connection : connections_) {
            close(connection);
        }
    }
    StallingService(const StallingService&) = delete;
    StallingService& operator=(const StallingService&) = delete;

    std::string BaseUrl() const { return listener_.BaseUrl(); }

private:
    void Serve()
    {
        bool answered = false;
        std::string request;
        while (!stop_) {
            pollfd ready { listener_.Socket(), POLLIN, 0 };
            // Every new connection is accepted and kept open but never read, so exchanges on it
            // wait without an answer.
            if (poll(&ready, 1, 20) > 0) {
                connections_.push_back(accept(listener_.Socket(), nullptr, nullptr));
            }
            // Only the first connection is ever read, and only until its one answer has gone out.
            if (answered || connections_.empty()) {
                continue;
            }
            char buffer[4096];
            // Non-blocking, so a read with nothing waiting returns -1 and appends nothing.
            const auto count = recv(connections_.front(), buffer, sizeof buffer, MSG_DONTWAIT);
            request.append(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
            const auto headerEnd = request.find("\r\n\r\n");
            const auto length = request.find("Content-Length: ");
            // The request is complete once the bytes after the blank line reach the Content-Length
            // value; stoul reads the digits and stops at the line end.
            if (headerEnd != std::string::npos && length != std::string::npos
                && request.size() >= headerEnd + 4 + std::stoul(request.substr(length + 16))) {
                // The body is the prefix, an empty list and a newline: nine bytes, matching
                // Content-Length.
                const std::string answer
                    = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n)]}',\n[]\n";
                send(connections_.front(), answer.data(), answer.size(), MSG_NOSIGNAL);
                answered = true;
            }
        }
    }

    testing::LoopbackListener listener_ { 16 };
    std::vector<int> connections_;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
};

class ExchangeReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceAddress::Set(server_.BaseUrl());
        QueryState::QueryText = "MAN104";
        QueryState::QueryNumber = 0;
    }
    void TearDown() override
    {
        ServiceAddress::Set("");
        // Passing {} returns the limits to their defaults, so a later test does not inherit this
        // test's short limits.
        DataService::SetLimits({});
    }

    // Host and port without the scheme, as the messages name the service.
    std::string Service() const { return server_.BaseUrl().substr(std::string("http://").size()); }

    FixtureServer server_;
};

TEST(ExchangeErrorText, Issue11_DetailIsOneLineOfValidUtf8WithoutMarkup)
{
    struct Case {
        const char* Name;
        std::string Raw;
        std::string Line;
    };
    // Markup is dropped and its text kept, runs of blanks and line ends collapse to one space, and
    // the ends are trimmed. Bytes that are not valid UTF-8 are replaced one replacement sequence
    // per bad byte, while valid multi-byte characters pass through.
    const Case cases[] = {
        { "an error page",
            "<html>\n<head><title>404 Not Found</title></head>\n<body><h1>Not Found</h1></body>"
            "</html>",
            "404 Not Found Not Found" },
        { "line ends, tabs and runs of blanks", "database\r\nis\t\tlocked   now ",
            "database is locked now" },
        { "bytes that are not UTF-8", "MAN\xfe\xff!", "MAN\xEF\xBF\xBD\xEF\xBF\xBD!" },
        { "an overlong slash and a surrogate",
            "a\xC0\xAF"
            "b\xED\xA0\x80",
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "a character cut off at the end", "caf\xC3", "caf\xEF\xBF\xBD" },
        { "valid accents stay",
            "Ren\xC3\xA9"
            "e \xE2\x82\xAC",
            "Ren\xC3\xA9"
            "e \xE2\x82\xAC" },
        { "only markup", "<br/>", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExchangeError::OneLine(c.Raw), c.Line) << c.Name;
    }
    // A long detail is cut to DetailLength characters, and a three-byte marker follows the cut.
    const std::string cut = ExchangeError::OneLine(std::string(500, 'x'));
    EXPECT_EQ(cut, std::string(ExchangeError::DetailLength, 'x') + "\xE2\x80\xA6");
}

TEST_F(ExchangeReports, Issue11_FailuresNameTheServiceAndWhatToTry)
{
    // The first limit bounds taking the connection (0.3 s) and the second bounds the answer (0.4
    // s); both appear in the messages below.
    DataService::SetLimits({ std::chrono::milliseconds(300), std::chrono::milliseconds(400) });
    server_.Answer(std::string(DataService::ParcelSearchPath),
        CannedAnswer { 404, "<html><body><h1>Not Found</h1>\n<p>no such page</p></body></html>" });
    const ExchangeError status = FailureOf([] { DataService::PostNameQuery(); });
    EXPECT_EQ(status.Failure(), ExchangeFailure::ErrorStatus);
    EXPECT_EQ(status.Describe("search again"),
        "The dispatch service at " + Service()
            + " could not handle the request (status 404). Wait a moment, then search again.");
    // The detail names the full URL and the status, followed by the page's text as one line.
    EXPECT_EQ(status.Detail(),
        server_.BaseUrl() + "/api/parcels/search answered status 404: Not Found no such page");

    // An answer delayed by 1000 ms passes the 400 ms answer limit, so the exchange reports a
    // timeout, not the status.
    server_.Answer(std::string(DataService::ParcelSearchPath),
        CannedAnswer { 200, "[]", std::chrono::milliseconds(1000) });
    const ExchangeError slow = FailureOf([] { DataService::PostNameQuery(); });
    EXPECT_EQ(slow.Failure(), ExchangeFailure::TimedOut);
    EXPECT_EQ(slow.Describe("search again"),
        "The dispatch service at " + Service()
            + " did not answer within 0.4 seconds. It may be busy: wait a moment, then search "
              "again.");

    ServiceAddress::Set("http://127.0.0.1:1");
    const ExchangeError absent = FailureOf([] { DataService::PostNameQuery(); });
    EXPECT_EQ(absent.Failure(), ExchangeFailure::Unreachable);
    EXPECT_EQ(absent.Describe("search again"),
        "The dispatch service at 127.0.0.1:1 cannot be reached. Check that it is running, then "
        "search again.");
    // what() is the description with "try again" as the advice.
    EXPECT_EQ(std::string(absent.what()), absent.Describe("try again"));

    // The listener's queue is full, so the connection is never taken: this is ConnectTimedOut, as
    // opposed to the plain TimedOut for a late answer.
    FullListener full;
    ServiceAddress::Set(full.BaseUrl());
    const ExchangeError unconnected = FailureOf([] { DataService::PostNameQuery(); });
    EXPECT_EQ(unconnected.Failure(), ExchangeFailure::ConnectTimedOut);
    EXPECT_NE(
        unconnected.Describe("search again").find("did not take the connection within 0.3 seconds"),
        std::string::npos)
        << unconnected.Describe("search again");
}

// A service that took the connection and then stalls did not answer, whether the connection
// was made for this exchange or kept from the one before.
TEST_F(ExchangeReports, Issue20_AStallIsNotAnswerOnAFreshOrAReusedConnection)
{
    DataService::SetLimits({ std::chrono::milliseconds(300), std::chrono::milliseconds(400) });
    StallingService service;
    ServiceAddress::Set(service.BaseUrl());
    // The first exchange gets the empty list, which is zero records and not a failure.
    EXPECT_TRUE(DataService::PostNameQuery().empty()) << "the first exchange is answered";
    for (const char* connection : { "reused", "fresh" }) {
        SCOPED_TRACE(connection);
        const ExchangeError stalled = FailureOf([] { DataService::PostNameQuery(); });
        EXPECT_EQ(stalled.Failure(), ExchangeFailure::TimedOut);
        EXPECT_NE(stalled.Describe("search again").find("did not answer within 0.4 seconds"),
            std::string::npos)
            << stalled.Describe("search again");
    }
}

TEST_F(ExchangeReports, Issue11_UnreadableAnswersAreToldApartFromAnswersThatFindNothing)
{
    struct Case {
        const char* Name;
        CannedAnswer Answer;
        bool Unreadable;
    };
    // Only answers that are present but not a list count as unreadable. The empty list, an empty
    // body and blanks alone all read as no records.
    const Case cases[] = {
        { "an error page with status 200", { 200, "<html><body>Maintenance</body></html>" }, true },
        { "cut-off JSON", { 200, R"()]}',
[{"Manifest":"MAN104","StopNumber":)" },
            true },
        { "an object, not a list", { 200, R"({"Text1":"MAN104"})" }, true },
        { "the empty list", { 200, ")]}',\n[]" }, false },
        { "an empty answer", { 200, "" }, false },
        { "blanks only", { 200, " \n" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        server_.Answer(std::string(DataService::ParcelSearchPath), c.Answer);
        server_.Answer(std::string(DataService::SlotsPath), c.Answer);
        // The same answer goes to a post and to a download, so for status 200 both are expected to
        // fail, or to find nothing, alike.
        for (const std::function<std::size_t()>& fetch :
            std::initializer_list<std::function<std::size_t()>> {
                [] { return DataService::PostNameQuery().size(); },
                [] { return DataService::DownloadKeyedRecords().size(); } }) {
            if (c.Unreadable) {
                const ExchangeError error = FailureOf(fetch);
                EXPECT_EQ(error.Failure(), ExchangeFailure::Unreadable);
                EXPECT_EQ(error.Describe("search again"),
                    "The dispatch service at " + Service()
                        + " sent an answer that cannot be read. Check that the service address "
                          "is the dispatch service's, then search again.");
                // The detail keeps no markup from the page it quotes.
                EXPECT_EQ(error.Detail().find('<'), std::string::npos) << error.Detail();
            } else {
                EXPECT_EQ(fetch(), 0U);
            }
        }
    }
    // A download that fails still reads as an empty document.
    server_.Answer(std::string(DataService::SlotsPath), CannedAnswer { 503, "<p>busy</p>" });
    EXPECT_TRUE(DataService::DownloadKeyedRecords().empty());
}

TEST_F(ExchangeReports, Issue10_ConsumingOperationsClearTheQueryAlsoWhenTheyFail)
{
    const std::pair<const char*, std::function<void()>> operations[] = {
        { "PostKeyedQuery", [] { DataService::PostKeyedQuery(); } },
        { "PostFullQuery", [] { DataService::PostFullQuery(); } },
        { "PostFullQueryAlt", [] { DataService::PostFullQueryAlt(); } },
    };
    // Stop 1 sends the keyed query to the stop path, so that path is the one answered with an
    // error here.
    for (const std::string_view path : { DataService::ConsignmentsByStopPath,
             DataService::StopInstructionsPath, DataService::StopNotesPath }) {
        server_.Answer(std::string(path), CannedAnswer { 500, "database is locked" });
    }
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // A selected row made stop 1 of MAN104 the query.
        QueryState::QueryText = "MAN104";
        QueryState::QueryNumber = 1;
        EXPECT_EQ(FailureOf(operation).Failure(), ExchangeFailure::ErrorStatus);
        EXPECT_FALSE(QueryState::QueryText.has_value());
        EXPECT_EQ(QueryState::QueryNumber, 0) << "a later search must not keep stop 1";
    }
}

TEST_F(ExchangeReports, Issue11_TheExchangeRunsOffTheThreadThatWaits)
{
    // Installing the headless platform lets the test watch how the call waits.
    auto platform = tk::HeadlessPlatform::Install();
    std::size_t ticks = 0;
    bool waitingWhileTicking = true;
    // Counts the ticks the waiting thread takes while the exchange runs, and notes whether each
    // one came while the platform reported a wait.
    platform->SetWaitObserver([&] {
        ++ticks;
        waitingWhileTicking = waitingWhileTicking && platform->IsWaiting();
    });
    server_.Answer("/slow", CannedAnswer { 200, "late", std::chrono::milliseconds(200) });
    EXPECT_EQ(DataService::PostText(server_.Url("/slow"), "{}"), "late");
    // One wait for each exchange.
    EXPECT_EQ(platform->WaitCount(), 1U);
    // A 200 ms answer giving more than ten ticks shows that the waiting thread kept running while
    // the exchange was under way.
    EXPECT_GT(ticks, 10U) << "the waiting thread stayed free";
    EXPECT_TRUE(waitingWhileTicking);
    EXPECT_FALSE(platform->IsWaiting());

    ServiceAddress::Set("http://127.0.0.1:1");
    EXPECT_EQ(
        FailureOf([] { DataService::PostNameQuery(); }).Failure(), ExchangeFailure::Unreachable)
        << "a failure on the worker reaches the caller unchanged";
    EXPECT_EQ(platform->WaitCount(), 2U);
    // Removes the platform this test installed, so the tests after it run without one.
    tk::Platform::Set(nullptr);
}

} // namespace
} // namespace demo
