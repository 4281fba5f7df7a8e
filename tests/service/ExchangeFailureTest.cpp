// The exchanges against a misbehaving server: what GetText, PostText and the reader make of
// each kind of bad answer. None may crash; each has one documented result.
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/JsonRecordReader.h"
#include "app/SignInExchange.h"
#include "tests/app/FixtureServer.h"

#include <chrono>

#include <gtest/gtest.h>

namespace demo {
namespace {

using testing::CannedAnswer;
using testing::FixtureServer;

/// About `bytes` of valid records, each with a long text so the count stays small.
std::string LargeAnswer(std::size_t bytes, std::size_t& records)
{
    const std::string filler(1000, 'x');
    std::string json = "[";
    records = 0;
    while (json.size() < bytes) {
        json += (records > 0 ? "," : "");
        json += R"({"Text1":"MAN104","Number1":)" + std::to_string(records) + R"(,"Text2":")"
            + filler + "\"}";
        ++records;
    }
    return json + "]";
}

class ExchangeFailures : public ::testing::Test {
protected:
    // DataService limits are process-wide state, so each test resets them to the default
    // ExchangeLimits afterwards; otherwise one test's tight time-out or size cap would carry into
    // the next.
    void TearDown() override { DataService::SetLimits(ExchangeLimits {}); }

    FixtureServer server_;
};

TEST_F(ExchangeFailures, BadAnswersGiveTheDocumentedResults)
{
    // The second limit, 300 ms, is the one the slow case's message reports as "0.3 seconds". The
    // 64 MB third limit stays far above every canned body, so no case here is refused for size.
    DataService::SetLimits(
        { std::chrono::milliseconds(1000), std::chrono::milliseconds(300), 64 * 1024 * 1024 });
    // PostThrows chooses between two checks: PostText must throw an ExchangeError whose text
    // contains MessagePart, or it must return the body unchanged. Records is how many EntryRecords
    // the reader must recover from the downloaded text.
    struct Case {
        const char* Name;
        CannedAnswer Answer;
        bool PostThrows;
        const char* MessagePart;
        std::size_t Records;
    };
    // GetText never throws in these cases, only returns empty text. The mistyped record is still
    // read as one record, while malformed text, a bare object and non-UTF-8 bytes all read as
    // none.
    const Case cases[] = {
        { "error status with a message", { 500, "database is locked" }, true, "(status 500)", 0 },
        { "not found", { 404, "" }, true, "status 404", 0 },
        { "slower than the time-out", { 200, "[]", std::chrono::milliseconds(1500) }, true,
            "did not answer within 0.3 seconds", 0 },
        { "empty body", { 200, "" }, false, "", 0 },
        { "malformed JSON", { 200, R"([{"Text1":"MAN104","Number1":)" }, false, "", 0 },
        { "an object, not a list", { 200, R"({"Text1":"MAN104"})" }, false, "", 0 },
        { "wrong member types", { 200, R"([{"Text1":104,"Number1":"5","Text2":"kept"}])" }, false,
            "", 1 },
        { "bytes that are not UTF-8", { 200, "[{\"Text1\":\"MAN\xfe\xff\"}]" }, false, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        server_.Answer("/answer", c.Answer);
        // The clock covers both exchanges. If nothing cut the slow case short, it would spend two
        // 1500 ms delays, 3000 ms in all, which is over the 2500 ms bound checked at the end.
        const auto started = std::chrono::steady_clock::now();
        const std::string downloaded = DataService::GetText(server_.Url("/answer"));
        // Every delayed case here outlasts the 300 ms limit, so any delay, like any status other
        // than 200, must give an empty download. Otherwise the body arrives as sent, even when it
        // is empty, malformed or not UTF-8.
        if (c.Answer.Status != 200 || c.Answer.Delay.count() > 0) {
            EXPECT_EQ(downloaded, "");
        } else {
            EXPECT_EQ(downloaded, c.Answer.Body);
        }
        // The reader gets the cleaned-up text and must return Records records without throwing,
        // whatever it was given.
        EXPECT_EQ(JsonRecordReader::Read<EntryRecord>(DataService::JsonCleanup(downloaded)).size(),
            c.Records);
        if (c.PostThrows) {
            try {
                DataService::PostText(server_.Url("/answer"), "{}");
                ADD_FAILURE() << "no error";
            } catch (const ExchangeError& error) {
                EXPECT_NE(std::string(error.what()).find(c.MessagePart), std::string::npos)
                    << error.what();
            }
        } else {
            // For a 200 answer PostText hands back the raw body without parsing it, so even
            // malformed JSON comes back unchanged.
            EXPECT_EQ(DataService::PostText(server_.Url("/answer"), "{}"), c.Answer.Body);
        }
        // The time-out bounds both exchanges, whatever the server does.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    }
}

TEST_F(ExchangeFailures, AnUnreachableServiceIsAnEmptyDownloadOrAnError)
{
    // Nothing is expected to listen on port 1 of the loopback address, so the connect fails.
    // GetText turns that into an empty string, while PostText throws with "cannot be reached".
    const std::string nowhere = "http://127.0.0.1:1/api/slots";
    EXPECT_EQ(DataService::GetText(nowhere), "");
    try {
        DataService::PostText(nowhere, "{}");
        ADD_FAILURE() << "no error";
    } catch (const ExchangeError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot be reached"), std::string::npos)
            << error.what();
    }
    // Other schemes are not followed, whatever the configured address says.
    EXPECT_EQ(DataService::GetText("file:///etc/passwd"), "");
    // A non-HTTP scheme gets the same split: an empty download from GetText, and an ExchangeError
    // from PostText.
    EXPECT_THROW(DataService::PostText("file:///etc/passwd", "{}"), ExchangeError);
}

TEST_F(ExchangeFailures, LargeAnswersAreReadUpToTheLimitAndRefusedBeyondIt)
{
    std::size_t records = 0;
    const std::string large = LargeAnswer(50 * 1024 * 1024, records);
    // With chunked false the answer announces its size up front; with true the size is only learnt
    // while reading. Both paths must apply the same size limit.
    for (const bool chunked : { false, true }) {
        SCOPED_TRACE(chunked ? "size learnt while reading" : "size announced");
        server_.Answer(
            "/large", CannedAnswer { 200, large, std::chrono::milliseconds(0), chunked });
        // The limits go back to the defaults at the top of each round, because the previous round
        // ended with the 8 MB cap in place.
        DataService::SetLimits(ExchangeLimits {});
        const auto read = JsonRecordReader::ReadInPlace<EntryRecord>(
            DataService::GetText(server_.Url("/large")));
        ASSERT_EQ(read.size(), records);
        // Number1 counts from 0, so the last record holding records - 1 shows that nothing at the
        // end was cut off.
        EXPECT_EQ(read.back()->Number1, static_cast<std::int32_t>(records - 1));

        // The 8 MB cap sits far below the roughly 50 MB answer. The raised time-outs make sure
        // that the refusal comes from the size and not from the clock.
        DataService::SetLimits(
            { std::chrono::milliseconds(3000), std::chrono::milliseconds(10000), 8 * 1024 * 1024 });
        EXPECT_EQ(DataService::GetText(server_.Url("/large")), "");
        try {
            DataService::PostText(server_.Url("/large"), "{}");
            ADD_FAILURE() << "no error";
        } catch (const ExchangeError& error) {
            EXPECT_NE(std::string(error.what()).find("larger than the 8 MB"), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(ExchangeFailures, BodiesReachTheServerExactlyAsPassed)
{
    server_.Answer("/echo", "ok");
    // The NUL body is built with an explicit length of 8 so that the NUL and the bytes after it
    // are kept. The other bodies cover an empty body, line breaks and bytes that are not UTF-8.
    const std::string bodies[]
        = { "", "{\"query\":\"MAN\"}", "line\nend\n", std::string("nul\0byte", 8), "\xff\xfe" };
    for (const std::string& body : bodies) {
        EXPECT_EQ(DataService::PostText(server_.Url("/echo"), body), "ok");
    }
    // The fixture records one request per PostText, in order, so the i-th request must carry the
    // i-th body, DataService's method and its media type.
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), std::size(bodies));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].Method, DataService::Method);
        EXPECT_EQ(requests[i].Body, bodies[i]);
        EXPECT_EQ(requests[i].ContentType, DataService::MediaType);
    }
}

TEST_F(ExchangeFailures, OddSignInAnswersSignNobodyIn)
{
    struct Case {
        const char* Name;
        std::string Answer;
        SignInOutcome Outcome;
    };
    // Only a string at the top-level "d" counts. An empty answer, HTML, a nested object or an
    // unbalanced run of 1 << 20 braces is Unreadable; "ACCESS DENIED" there is Refused, and a name
    // is Accepted.
    const Case cases[] = {
        { "empty", "", SignInOutcome::Unreadable },
        { "an error page with status 200", "<html><body>Service unavailable</body></html>",
            SignInOutcome::Unreadable },
        { "a name nested deeper", R"({"d":{"name":"Priya"}})", SignInOutcome::Unreadable },
        { "a megabyte of braces", std::string(1 << 20, '{'), SignInOutcome::Unreadable },
        { "a refusal", R"({"d":"ACCESS DENIED"})", SignInOutcome::Refused },
        { "a name", R"({"d":"Megan Lewis"})", SignInOutcome::Accepted },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        server_.Answer("/signin", c.Answer);
        // The argument to BuildBody does not matter here, because the server answers with its
        // canned text whatever it receives.
        const auto answer = SignInExchange::CheckAnswer(
            DataService::PostText(server_.Url("/signin"), SignInExchange::BuildBody("x")));
        EXPECT_EQ(answer.Outcome, c.Outcome);
    }
}

} // namespace
} // namespace demo
