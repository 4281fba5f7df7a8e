// The fetch operations against canned answers on a loopback fixture server: endpoint and body
// choice, filters, the stable two-key ordering, and what they leave in QueryState.
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "tests/app/FixtureServer.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace demo {
namespace {

using testing::FixtureServer;

// Delivery slots in the service's own form: historic member names and the prefix.
constexpr const char* SlotsAnswer
    = ")]}',\n["
      R"({"Manifest":"MAN104","StopNumber":3,"Date1":"2024-05-14T08:40:00Z","Text2":"a"},)"
      R"({"Manifest":"MAN","StopNumber":0,"Date1":"2024-05-14T08:00:00Z","Text2":"b"},)"
      R"({"Manifest":"MAN104","StopNumber":1,"Date1":"2024-05-14T08:20:00Z","Text2":"c"},)"
      R"({"Manifest":"MAN104","StopNumber":3,"Date1":"2024-05-14T08:00:00Z","Text2":"d"},)"
      R"({"Manifest":"MAN104","StopNumber":3,"Date1":"2024-05-14T08:40:00Z","Text2":"e"},)"
      R"({"Manifest":"MAN104","Date1":"2024-05-14T09:00:00Z","Text2":"f"},)"
      R"({"StopNumber":0,"Text2":"g"},)"
      R"({"Manifest":"man104","StopNumber":1,"Text2":"h"}])";

// Stop 2 holds three records: r is timed two days before q and s, which tie. A stop-then-time sort
// therefore gives r, q, s and then p at stop 7, while document order gives p, q, r, s.
constexpr const char* ConsignmentsAnswer
    = ")]}',\n["
      R"({"Manifest":"MAN104","StopNumber":7,"Text2":"p","Date1":"2024-05-11T09:00:00Z"},)"
      R"({"Manifest":"MAN104","StopNumber":2,"Text2":"q","Date1":"2024-05-12T09:00:00Z"},)"
      R"({"Manifest":"MAN104","StopNumber":2,"Text2":"r","Date1":"2024-05-10T09:00:00Z"},)"
      R"({"Manifest":"MAN104","StopNumber":2,"Text2":"s","Date1":"2024-05-12T09:00:00Z"}])";

// The prefix followed by an empty list: a readable answer that holds no records.
constexpr const char* EmptyAnswer = ")]}',\n[]";

// Joins each record's Text2, with "-" for a missing one, so a whole result and its order compare
// as one string.
template <typename Record> std::string Texts2(const RecordList<Record>& records)
{
    std::string texts;
    for (const auto& record : records) {
        texts += record->Text2.value_or("-");
    }
    return texts;
}

class DataServiceOperations : public ::testing::Test {
protected:
    // QueryState is process-wide, so each test starts from the same query: MAN104, number 0,
    // switch on. Both consignment paths get the same answer, so the order checks do not depend on
    // which endpoint is chosen.
    void SetUp() override
    {
        ServiceAddress::Set(server_.BaseUrl());
        QueryState::QueryText = "MAN104";
        QueryState::QueryNumber = 0;
        QueryState::FilterSwitchOn = true;
        server_.Answer(std::string(DataService::SlotsPath), SlotsAnswer);
        server_.Answer(std::string(DataService::ConsignmentsByManifestPath), ConsignmentsAnswer);
        server_.Answer(std::string(DataService::ConsignmentsByStopPath), ConsignmentsAnswer);
    }
    void TearDown() override { ServiceAddress::Set(""); }

    FixtureServer server_;
};

TEST_F(DataServiceOperations, KeyedDownloadWithTheSwitchOnKeepsTextAndNumberMatchesInDocumentOrder)
{
    // With the switch on, MAN104 at stop 3 keeps a, d and e in document order, even though d's
    // time is earlier than a's.
    QueryState::QueryNumber = 3;
    EXPECT_EQ(Texts2(DataService::DownloadKeyedRecords()), "ade");
    // A record without a stop reads as stop 0 and so matches a query number of 0.
    QueryState::QueryNumber = 0;
    // Record b is at stop 0 but under MAN, and h has the lower-case man104, so text matching is
    // exact and case-sensitive.
    EXPECT_EQ(Texts2(DataService::DownloadKeyedRecords()), "f");
    // A record without a manifest matches only an absent query text.
    QueryState::QueryText.reset();
    EXPECT_EQ(Texts2(DataService::DownloadKeyedRecords()), "g");
    // A download only reads the query; it never clears it.
    EXPECT_FALSE(QueryState::QueryText.has_value());
}

TEST_F(DataServiceOperations, KeyedDownloadWithTheSwitchOffOrdersByStopThenTimeStably)
{
    // With the switch off, the stop number no longer filters, but the text still does: b, g and h
    // are dropped.
    QueryState::FilterSwitchOn = false;
    QueryState::QueryNumber = 3;
    // Stop 0 (f), stop 1 (c), then stop 3 by time: d (08:00), a and e (both 08:40, as sent).
    EXPECT_EQ(Texts2(DataService::DownloadKeyedRecords()), "fcdae");
    // Sorting leaves the query as it was.
    EXPECT_EQ(QueryState::QueryText, "MAN104");
    EXPECT_EQ(QueryState::QueryNumber, 3);
}

TEST_F(DataServiceOperations, NamedDownloadsFilterByTextInDocumentOrder)
{
    server_.Answer(std::string(DataService::ParcelsPath),
        ")]}',\n"
        R"([{"Manifest":"MAN104","Text2":"x"},{"Manifest":"MAN","Text2":"y"},{"Manifest":"MAN104","Text2":"z"}])");
    server_.Answer(std::string(DataService::InstructionsPath),
        ")]}',\n"
        R"([{"Manifest":"MAN104","Text2":"k"},{"Manifest":"MAN1040","Text2":"l"}])");
    // MAN1040 is not kept: matching is on the whole text, not a prefix.
    EXPECT_EQ(Texts2(DataService::DownloadNamedRecords()), "xz");
    EXPECT_EQ(Texts2(DataService::DownloadNamedRecordsAlt()), "k");
}

TEST_F(DataServiceOperations, NameQueryPostsTheShortBodyAndKeepsTheQuery)
{
    server_.Answer(std::string(DataService::ParcelSearchPath),
        ")]}',\n"
        R"([{"Manifest":"MAN104","Text2":"x","StatusCode":"Delivered"},{"Manifest":"GLA","Text2":"y"}])");
    // The body drops the blanks at both ends and the # sign, and it carries no stop; the answer is
    // returned unfiltered, with the GLA record included.
    QueryState::QueryText = " MAN#104Delivered ";
    QueryState::QueryNumber = 9;
    const auto records = DataService::PostNameQuery();
    EXPECT_EQ(Texts2(records), "xy");
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path, DataService::ParcelSearchPath);
    EXPECT_EQ(requests[0].Body, R"({"query":"MAN104Delivered"})");
    EXPECT_EQ(requests[0].ContentType, DataService::MediaType);
    EXPECT_EQ(requests[0].Accept, DataService::MediaType);
    // A name query leaves the query in place, unlike the keyed and full queries.
    EXPECT_EQ(QueryState::QueryText, " MAN#104Delivered ");
    EXPECT_EQ(QueryState::QueryNumber, 9);
}

TEST_F(DataServiceOperations, KeyedQueryChoosesEndpointBodyAndOrderByQueryNumber)
{
    struct Case {
        std::int32_t Number;
        std::string_view Path;
        std::string Body;
        std::string Order;
    };
    // Number 0 posts to the manifest path and sorts by stop then time. A positive number posts to
    // the stop path with the stop in the body, in document order. A negative number posts to the
    // manifest path without a stop and keeps document order.
    const Case cases[] = {
        { 0, DataService::ConsignmentsByManifestPath, R"({"query":"MAN104"})", "rqsp" },
        { 5, DataService::ConsignmentsByStopPath, R"({"query":"MAN104","stop":5})", "pqrs" },
        { -1, DataService::ConsignmentsByManifestPath, R"({"query":"MAN104"})", "pqrs" },
    };
    // Requests() returns every request so far, so seen tracks how many came before this case.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Number);
        QueryState::QueryText = "MAN104";
        QueryState::QueryNumber = c.Number;
        EXPECT_EQ(Texts2(DataService::PostKeyedQuery()), c.Order);
        const auto requests = server_.Requests();
        ASSERT_EQ(requests.size(), seen + 1);
        EXPECT_EQ(requests.back().Path, c.Path);
        EXPECT_EQ(requests.back().Body, c.Body);
        seen = requests.size();
        // Every keyed query consumes the query: the text is cleared and the number goes back to 0.
        EXPECT_FALSE(QueryState::QueryText.has_value());
        EXPECT_EQ(QueryState::QueryNumber, 0);
    }
}

TEST_F(DataServiceOperations, FullQueriesPostTheFullBodyAndClearTheQueryEvenWithoutRecords)
{
    server_.Answer(std::string(DataService::StopInstructionsPath),
        ")]}',\n"
        R"([{"Manifest":"MAN104","Text2":"1 Oxford Road","Text3":"Aisha Khan"}])");
    server_.Answer(std::string(DataService::StopNotesPath), EmptyAnswer);

    // Manifest arrives as Text1 and Text3 passes through; the first call clears the query, so it
    // is set again before the second.
    QueryState::QueryNumber = 4;
    const auto details = DataService::PostFullQuery();
    ASSERT_EQ(details.size(), 1U);
    EXPECT_EQ(details[0]->Text1, "MAN104");
    EXPECT_EQ(details[0]->Text3, "Aisha Khan");
    EXPECT_FALSE(QueryState::QueryText.has_value());
    EXPECT_EQ(QueryState::QueryNumber, 0);

    QueryState::QueryText = "MAN104";
    QueryState::QueryNumber = 4;
    EXPECT_TRUE(DataService::PostFullQueryAlt().empty());
    EXPECT_FALSE(QueryState::QueryText.has_value());
    EXPECT_EQ(QueryState::QueryNumber, 0);

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].Path, DataService::StopInstructionsPath);
    EXPECT_EQ(requests[1].Path, DataService::StopNotesPath);
    for (const auto& request : requests) {
        EXPECT_EQ(request.Body, R"({"query":"MAN104","stop":4})");
    }
}

// An empty document, an error status and an address with no service behind it all give an empty
// list from a download, with no exception.
TEST_F(DataServiceOperations, FailedDownloadYieldsWhatAnEmptyDocumentYields)
{
    QueryState::QueryNumber = 3;
    server_.Answer(std::string(DataService::SlotsPath), EmptyAnswer);
    const auto fromEmpty = DataService::DownloadKeyedRecords();
    server_.Answer(std::string(DataService::SlotsPath), testing::CannedAnswer { 503, SlotsAnswer });
    const auto fromError = DataService::DownloadKeyedRecords();
    ServiceAddress::Set("http://127.0.0.1:1");
    const auto fromNowhere = DataService::DownloadKeyedRecords();
    EXPECT_TRUE(fromEmpty.empty());
    EXPECT_TRUE(fromError.empty());
    EXPECT_TRUE(fromNowhere.empty());
}

TEST_F(DataServiceOperations, PostFailuresReachTheCaller)
{
    server_.Answer(std::string(DataService::ConsignmentsByManifestPath),
        testing::CannedAnswer { 500, "The service could not answer this request." });
    EXPECT_THROW(DataService::PostKeyedQuery(), ExchangeError);
    ServiceAddress::Set("http://127.0.0.1:1");
    // The failed keyed query cleared the text, so it is set again before the posts that follow.
    QueryState::QueryText = "MAN104";
    EXPECT_THROW(DataService::PostNameQuery(), ExchangeError);
    EXPECT_THROW(DataService::PostFullQuery(), ExchangeError);
}

TEST(DataServiceEmbedded, ReadsTheDepotSummaries)
{
    const auto records = DataService::ReadEmbeddedRecords();
    ASSERT_EQ(records.size(), 5U);
    // Item1 holds a JSON object as text, so it is parsed here before its members are checked.
    const auto manchester = boost::json::parse(records[1]->Item1.value());
    EXPECT_EQ(manchester.at("code").as_string(), "MAN");
    EXPECT_EQ(records[1]->Number1, 10);
    EXPECT_DOUBLE_EQ(records[1]->Real1, 0.948);
    // Item3 keeps the JSON text of a string, quotes included.
    EXPECT_EQ(records[1]->Item3, R"("Kwame Mensah")");
    EXPECT_FALSE(records[0]->Item8.has_value());
    EXPECT_FALSE(records[2]->Item8.has_value());
    EXPECT_TRUE(records[4]->Item8.has_value());
}

} // namespace
} // namespace demo
