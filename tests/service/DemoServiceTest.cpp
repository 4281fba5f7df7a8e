// The data service against the real demo service over loopback: sign-in, every operation on
// the seeded data, endpoint choice, bad requests, and the executable's life cycle.
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/JsonRecordReader.h"
#include "app/QueryState.h"
#include "app/SignInExchange.h"
#include "tests/service/DatabaseProbe.h"
#include "tests/service/RunningService.h"
#include "tests/service/ServiceProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

namespace demo {
namespace {

using testing::ProbeRows;
using testing::RunningService;

// One line of the seed access-code CSV: a code and the display name it signs in as.
struct AccessCode {
    std::string Code;
    std::string Name;
};

// The file comes from the DEMO_SEED_ACCESS_CODES build definition. The parser skips empty lines,
// '#' lines, lines without a comma and the header row, and splits at the first comma, so a name
// may itself contain commas. For example, "abc-1,Some Name" gives code "abc-1" and name "Some
// Name". An unreadable file yields an empty list.
std::vector<AccessCode> SeedAccessCodes()
{
    std::ifstream file(DEMO_SEED_ACCESS_CODES);
    std::vector<AccessCode> codes;
    std::string line;
    while (std::getline(file, line)) {
        const auto comma = line.find(',');
        if (line.empty() || line[0] == '#' || comma == std::string::npos
            || line == "code,display_name") {
            continue;
        }
        codes.push_back({ line.substr(0, comma), line.substr(comma + 1) });
    }
    return codes;
}

// Runs the app's own sign-in path (address, request body, POST, answer check), so failures surface
// as the ExchangeError the first test expects.
SignInAnswer SignIn(const std::string& code)
{
    return SignInExchange::CheckAnswer(
        DataService::PostText(SignInExchange::Address(), SignInExchange::BuildBody(code)));
}

int Count(const std::filesystem::path& database, const std::string& sql)
{
    // The first column of the first row as an int; at(0) throws when the query returns no row.
    return std::stoi(ProbeRows(database, sql).at(0));
}

// One service serves the suite. Each request is recorded as "path body" so LastRequest can show
// exactly what DataService sent.
class DemoServiceExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        running_ = new RunningService();
        running_->Service().SetRequestObserver([](std::string_view path, std::string_view body) {
            std::lock_guard lock(seenMutex_);
            seen_.emplace_back(std::string(path) + " " + std::string(body));
        });
        running_->Start();
    }
    static void TearDownTestSuite()
    {
        delete running_;
        running_ = nullptr;
    }
    // DataService reads this global state and some fetches clear it, so every test starts from the
    // same address and query: manifest "MAN", no stop, switch on.
    void SetUp() override
    {
        ServiceAddress::Set(running_->BaseUrl());
        QueryState::QueryText = "MAN";
        QueryState::QueryNumber = 0;
        QueryState::FilterSwitchOn = true;
    }

    static std::string LastRequest()
    {
        std::lock_guard lock(seenMutex_);
        return seen_.empty() ? std::string() : seen_.back();
    }
    static std::filesystem::path Database() { return running_->DatabasePath(); }

    static inline RunningService* running_ = nullptr;
    static inline std::mutex seenMutex_;
    static inline std::vector<std::string> seen_;
};

TEST_F(DemoServiceExchange, EverySeedCodeSignsInAndOthersAreRefused)
{
    const auto codes = SeedAccessCodes();
    ASSERT_GE(codes.size(), 2U);
    for (const auto& code : codes) {
        SCOPED_TRACE(code.Code);
        // The surrounding spaces and newline must be trimmed away before the check.
        const SignInAnswer answer = SignIn("  " + code.Code + "\n");
        EXPECT_EQ(answer.Outcome, SignInOutcome::Accepted);
        EXPECT_EQ(answer.Name, code.Name);
    }
    // Refused inputs: empty, the wrong case, one character short, a code followed by a quote and
    // brace, SQL text, and a 50000-character string.
    const std::string refused[] = { "", "HARBOUR-7391", "harbour-739", codes[0].Code + "\"}",
        "' OR '1'='1", std::string(50000, 'x') };
    for (const auto& code : refused) {
        SCOPED_TRACE(code.substr(0, 40));
        EXPECT_EQ(SignIn(code).Outcome, SignInOutcome::Refused);
    }
    // Bytes that are not UTF-8 make the body unreadable for the service: a failure, not a refusal.
    EXPECT_THROW(SignIn("harbour-\xff"), ExchangeError);
}

// PBKDF2 pads a short key with zeros, so a right code followed by NULs used to sign in.
TEST_F(DemoServiceExchange, Issue10_CodesWithControlCharactersOrOverlongAreRefused)
{
    // A raw client sends JSON escapes that the app's own body builder would never produce.
    httplib::Client client("127.0.0.1", running_->Service().Port());
    const auto answer = [&client](const std::string& jsonCode) {
        const auto result = client.Post(
            "/api/signin", R"({"accessCode":")" + jsonCode + R"("})", "application/json");
        // Any failure or non-200 status gives "no answer", which can never equal the refused body.
        return result && result->status == 200 ? result->body : std::string("no answer");
    };
    const std::string code = SeedAccessCodes().at(0).Code;
    const std::string accepted = answer(code);
    ASSERT_EQ(accepted, R"({"d":")" + SeedAccessCodes().at(0).Name + R"("})");
    const std::string refused = R"({"d":"ACCESS DENIED"})";
    // The variants are the code with NULs after it, NULs before it, a tab, a newline, DEL, U+0085,
    // and padding with 'x' up to 80 characters.
    const std::string variants[] = { code + R"(\u0000)", code + R"(\u0000\u0000\u0000)",
        R"(\u0000)" + code, code + R"(\t)", code + R"(\n)", code + R"(\u007f)", code + R"(\u0085)",
        code + std::string(80 - code.size(), 'x') };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant);
        EXPECT_EQ(answer(variant), refused);
    }
    // The plain code must still sign in after all the refusals.
    EXPECT_EQ(answer(code), accepted);
}

// The stored code length takes part in the check: a row whose length disagrees never matches.
TEST(DemoServiceSignIn, Issue10_TheStoredCodeLengthIsPartOfTheCheck)
{
    // This test runs its own service because it alters the dispatcher table, which must not affect
    // the shared one.
    RunningService running;
    running.Start();
    const AccessCode first = SeedAccessCodes().at(0);
    ASSERT_EQ(SignIn(first.Code).Outcome, SignInOutcome::Accepted);
    EXPECT_EQ(
        Count(running.DatabasePath(), "SELECT count(*) FROM dispatcher WHERE code_length IS NULL"),
        0);

    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(running.DatabasePath().c_str(), &connection), SQLITE_OK);
    // Adds one to the stored length of the first code's row only. The first code is then refused
    // while the second still signs in.
    const std::string tamper = "UPDATE dispatcher SET code_length = code_length + 1 "
                               "WHERE display_name = '"
        + first.Name + "'";
    EXPECT_EQ(sqlite3_exec(connection, tamper.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(connection);
    EXPECT_EQ(SignIn(first.Code).Outcome, SignInOutcome::Refused);
    EXPECT_EQ(SignIn(SeedAccessCodes().at(1).Code).Outcome, SignInOutcome::Accepted);
}

TEST_F(DemoServiceExchange, TheDatabaseHoldsNoAccessCodeInTheClear)
{
    // Scans the raw database file for each code as a byte string. The size check rules out an
    // empty or missing file making the search pass trivially.
    std::ifstream file(Database(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string content = bytes.str();
    ASSERT_GT(content.size(), 10000U);
    for (const auto& code : SeedAccessCodes()) {
        EXPECT_EQ(content.find(code.Code), std::string::npos) << code.Code;
    }
    // As many distinct salts as seed codes, so no two dispatchers share a salt.
    EXPECT_EQ(Count(Database(), "SELECT count(DISTINCT salt) FROM dispatcher"),
        static_cast<int>(SeedAccessCodes().size()));
}

TEST_F(DemoServiceExchange, SeedDataCoversStatusesDatesAndDetailKinds)
{
    const auto parcels = JsonRecordReader::Read<StatusRecord>(DataService::JsonCleanup(
        DataService::GetText(ServiceAddress::Endpoint(DataService::ParcelsPath))));
    // The full parcel list must cover six statuses and include parcels both with and without
    // OptionalDate1. The stop tables must hold stops that have only notes, and notes both with and
    // without noted_at.
    EXPECT_GE(parcels.size(), 2000U);
    std::set<std::string> statuses;
    int withOutTime = 0;
    for (const auto& parcel : parcels) {
        statuses.insert(parcel->StatusCode.value_or(""));
        withOutTime += parcel->OptionalDate1 ? 1 : 0;
    }
    EXPECT_EQ(statuses.size(), 6U);
    EXPECT_GT(withOutTime, 0);
    EXPECT_LT(withOutTime, static_cast<int>(parcels.size()));
    EXPECT_GT(
        Count(Database(),
            "SELECT count(*) FROM stop s WHERE NOT EXISTS (SELECT 1 FROM stop_instruction i "
            "WHERE i.manifest = s.manifest AND i.stop_no = s.stop_no) AND EXISTS (SELECT 1 FROM "
            "stop_note n WHERE n.manifest = s.manifest AND n.stop_no = s.stop_no)"),
        0);
    EXPECT_GT(Count(Database(), "SELECT count(*) FROM stop_note WHERE noted_at IS NULL"), 0);
    EXPECT_GT(Count(Database(), "SELECT count(*) FROM stop_note WHERE noted_at IS NOT NULL"), 0);
}

// The query page's starting choices: the second depot, no route, no status, no stop.
TEST_F(DemoServiceExchange, TheDefaultQueryFindsRecordsForEveryScreen)
{
    // SetUp's query "MAN" selects these parcels. Each of the three fetches returns one record per
    // parcel, and the last fetch leaves QueryText cleared.
    const int onCounter = Count(Database(), "SELECT count(*) FROM parcel WHERE manifest = 'MAN'");
    ASSERT_GT(onCounter, 0);

    const auto statuses = DataService::FetchStatusRecords();
    EXPECT_EQ(statuses.size(), static_cast<std::size_t>(onCounter));
    EXPECT_TRUE(std::all_of(
        statuses.begin(), statuses.end(), [](const auto& r) { return r->Text1 == "MAN"; }));

    const auto slots = DataService::FetchDeliverySlots();
    EXPECT_EQ(slots.size(), static_cast<std::size_t>(onCounter));
    EXPECT_TRUE(std::all_of(slots.begin(), slots.end(),
        [](const auto& r) { return r->Text1 == "MAN" && r->Number1 == 0; }));

    const auto consignments = DataService::FetchConsignments();
    EXPECT_EQ(consignments.size(), static_cast<std::size_t>(onCounter));
    EXPECT_TRUE(std::is_sorted(consignments.begin(), consignments.end(),
        [](const auto& a, const auto& b) { return a->Date1 < b->Date1; }));
    EXPECT_FALSE(QueryState::QueryText.has_value());
}

TEST_F(DemoServiceExchange, RouteAndStatusQueriesFindExactlyTheirParcels)
{
    // Route and status are sent as one string, and only parcels matching both come back, each with
    // a delivery date.
    QueryState::QueryText = "MAN104Delivered";
    const auto delivered = DataService::PostNameQuery();
    EXPECT_EQ(delivered.size(),
        static_cast<std::size_t>(Count(Database(),
            "SELECT count(*) FROM parcel WHERE manifest = 'MAN104' AND status = 'Delivered'")));
    for (const auto& record : delivered) {
        EXPECT_EQ(record->Text1, "MAN104");
        EXPECT_EQ(record->StatusCode, "Delivered");
        EXPECT_TRUE(record->OptionalDate2.has_value());
    }
    // Typed text reaches SQL only as a bound value: these find nothing rather than everything.
    for (const char* hostile :
        { "MAN' OR '1'='1", "MAN104Delivered' --", "%", "MAN104Delivered\"}" }) {
        SCOPED_TRACE(hostile);
        QueryState::QueryText = hostile;
        EXPECT_TRUE(DataService::PostNameQuery().empty());
    }
    // With the switch off, the keyed download returns every parcel of the route, ordered by
    // Number1.
    QueryState::QueryText = "MAN104";
    QueryState::FilterSwitchOn = false;
    const auto slots = DataService::DownloadKeyedRecords();
    EXPECT_EQ(slots.size(),
        static_cast<std::size_t>(
            Count(Database(), "SELECT count(*) FROM parcel WHERE manifest = 'MAN104'")));
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end(),
        [](const auto& a, const auto& b) { return a->Number1 < b->Number1; }));
}

// A stop number above zero selects the by-stop endpoint; zero and -1 both fall back to
// by-manifest. Each call clears QueryText and resets QueryNumber to 0, which is why the loop sets
// both again every time.
TEST_F(DemoServiceExchange, KeyedQueryUsesTheStopEndpointOnlyForAStopNumber)
{
    struct Case {
        std::int32_t Number;
        std::string Request;
        std::string Sql;
    };
    const Case cases[] = {
        { 0, R"(/api/consignments/by-manifest {"query":"MAN104"})",
            "SELECT count(*) FROM parcel WHERE manifest = 'MAN104'" },
        { 5, R"(/api/consignments/by-stop {"query":"MAN104","stop":5})",
            "SELECT count(*) FROM parcel WHERE manifest = 'MAN104' AND stop_no = 5" },
        { -1, R"(/api/consignments/by-manifest {"query":"MAN104"})",
            "SELECT count(*) FROM parcel WHERE manifest = 'MAN104'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Number);
        QueryState::QueryText = "MAN104";
        QueryState::QueryNumber = c.Number;
        const auto records = DataService::PostKeyedQuery();
        EXPECT_EQ(LastRequest(), c.Request);
        EXPECT_EQ(records.size(), static_cast<std::size_t>(Count(Database(), c.Sql)));
        EXPECT_FALSE(QueryState::QueryText.has_value());
        EXPECT_EQ(QueryState::QueryNumber, 0);
    }
}

// The three ways a selected stop can end: instructions (first alert), only notes (second
// alert), or nothing to show.
TEST_F(DemoServiceExchange, DetailFetchesReachInstructionsNotesOrNothing)
{
    // Each probe row reads "manifest|stop". select splits it at the bar, so "MAN104|3" sets
    // QueryText to MAN104 and QueryNumber to 3.
    const std::string withInstructions = ProbeRows(
        Database(), "SELECT manifest, stop_no FROM stop_instruction WHERE stop_no > 0 LIMIT 1")
                                             .at(0);
    const std::string withNotesOnly = ProbeRows(Database(),
        "SELECT s.manifest, s.stop_no FROM stop s WHERE NOT EXISTS (SELECT 1 FROM stop_instruction "
        "i WHERE "
        "i.manifest = s.manifest AND i.stop_no = s.stop_no) AND EXISTS (SELECT 1 FROM stop_note n "
        "WHERE "
        "n.manifest = s.manifest AND n.stop_no = s.stop_no) LIMIT 1")
                                          .at(0);
    const std::string withNothing = ProbeRows(Database(),
        "SELECT s.manifest, s.stop_no FROM stop s WHERE NOT EXISTS (SELECT 1 FROM stop_instruction "
        "i WHERE "
        "i.manifest = s.manifest AND i.stop_no = s.stop_no) AND NOT EXISTS (SELECT 1 FROM "
        "stop_note n WHERE "
        "n.manifest = s.manifest AND n.stop_no = s.stop_no) LIMIT 1")
                                        .at(0);
    auto select = [](const std::string& stop) {
        const auto bar = stop.find('|');
        QueryState::QueryText = stop.substr(0, bar);
        QueryState::QueryNumber = std::stoi(stop.substr(bar + 1));
    };

    select(withInstructions);
    const auto instructions = DataService::FetchStopInstructions();
    ASSERT_EQ(instructions.size(), 1U);
    EXPECT_EQ(instructions[0]->Text1, withInstructions.substr(0, withInstructions.find('|')));
    // All six text fields of the instruction must be present and non-empty.
    for (const auto* text :
        { &instructions[0]->Text2, &instructions[0]->Text3, &instructions[0]->Text4,
            &instructions[0]->Text5, &instructions[0]->Text6, &instructions[0]->Text7 }) {
        EXPECT_TRUE(text->has_value() && !(*text)->empty());
    }
    EXPECT_FALSE(QueryState::QueryText.has_value());

    select(withNotesOnly);
    EXPECT_TRUE(DataService::FetchStopInstructions().empty());
    // select runs again because the previous fetch consumed the query state.
    select(withNotesOnly);
    const auto notes = DataService::FetchStopNotes();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(std::to_string(notes[0]->Number1), withNotesOnly.substr(withNotesOnly.find('|') + 1));

    select(withNothing);
    EXPECT_TRUE(DataService::FetchStopInstructions().empty());
    select(withNothing);
    EXPECT_TRUE(DataService::FetchStopNotes().empty());
}

TEST_F(DemoServiceExchange, BadRequestsGetAClientErrorWithAMessageAndTheServiceCarriesOn)
{
    struct Case {
        const char* Path;
        std::string Body;
        int Status;
    };
    // The malformed bodies are not JSON, the wrong shape, a wrong field type, bytes that are not
    // UTF-8, nesting 5000 deep, and two documents in one body. The stops cases use a stop given as
    // a string, as a fraction, one past the unsigned 32-bit range, and one below the signed 32-bit
    // minimum. A 100 KiB query gets 413.
    const Case cases[] = {
        { "/api/signin", "not json", 400 },
        { "/api/signin", "[]", 400 },
        { "/api/signin", "{}", 400 },
        { "/api/signin", R"({"accessCode":5})", 400 },
        { "/api/parcels/search", R"({"query":null})", 400 },
        { "/api/parcels/search", "{\"query\":\"MAN\xff\"}", 400 },
        { "/api/parcels/search", std::string(5000, '[') + std::string(5000, ']'), 400 },
        { "/api/parcels/search", R"({"query":"MAN"} {"query":"GLA"})", 400 },
        { "/api/consignments/by-stop", R"({"query":"MAN104"})", 400 },
        { "/api/stops/notes", R"({"query":"MAN104","stop":"3"})", 400 },
        { "/api/stops/notes", R"({"query":"MAN104","stop":1.5})", 400 },
        { "/api/stops/notes", R"({"query":"MAN104","stop":4294967296})", 400 },
        { "/api/stops/instructions", R"({"query":"MAN104","stop":-2147483649})", 400 },
        { "/api/parcels/search",
            R"({"query":")" + std::string(std::size_t { 100 } * 1024, 'M') + R"("})", 413 },
    };
    httplib::Client client("127.0.0.1", running_->Service().Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Path) + " " + c.Body.substr(0, 60));
        const auto result = client.Post(c.Path, c.Body, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.Status);
        if (c.Status == 400) {
            EXPECT_FALSE(result->body.empty());
        }
    }
    // After all the bad requests, an unknown path gives 404 and a valid search still returns
    // records, so the service kept serving.
    const auto unknown = client.Get("/api/unknown");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    const auto good
        = client.Post("/api/parcels/search", R"({"query":"GLA101"})", "application/json");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_FALSE(
        JsonRecordReader::Read<StatusRecord>(DataService::JsonCleanup(good->body)).empty());
}

TEST(DemoServiceExecutable, SeedsTheAccessCodesItIsGivenInPlaceOfTheBuiltInOnes)
{
    // The service reads the given CSV into a fresh database, so the built-in first seed code is
    // refused.
    testing::TemporaryFolder folder;
    const auto codes = folder.Path() / "codes.csv";
    std::ofstream(codes) << "code,display_name\nquay-1234,Ada Quayle\n";
    testing::ServiceProcess process(DEMO_SERVICE_EXECUTABLE, folder.Path() / "dispatch.sqlite3",
        { "--access-codes", codes.string() });
    // Port waits up to 20 seconds for the process to report its port; a value of zero or below
    // means it never did.
    const int port = process.Port(std::chrono::seconds(20));
    ASSERT_GT(port, 0);
    ServiceAddress::Set("http://127.0.0.1:" + std::to_string(port));
    const SignInAnswer answer = SignIn("quay-1234");
    EXPECT_EQ(answer.Outcome, SignInOutcome::Accepted);
    EXPECT_EQ(answer.Name, "Ada Quayle");
    EXPECT_EQ(SignIn(SeedAccessCodes().at(0).Code).Outcome, SignInOutcome::Refused);
    EXPECT_EQ(process.Stop(SIGTERM, std::chrono::seconds(10)), 0);
    // Clearing the address keeps later tests from reaching this stopped process.
    ServiceAddress::Set("");
}

TEST(DemoServiceExecutable, PrintsItsPortServesAndStopsCleanlyOnEitherSignal)
{
    testing::TemporaryFolder folder;
    const auto database = folder.Path() / "dispatch.sqlite3";
    const auto code = SeedAccessCodes().at(0);
    // Holds the parcel count after the first run, or 0 before it. Both runs share one database
    // file.
    int parcels = 0;
    for (const int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        testing::ServiceProcess process(DEMO_SERVICE_EXECUTABLE, database);
        const std::string line = process.FirstLine(std::chrono::seconds(20));
        ASSERT_TRUE(line.starts_with("listening on 127.0.0.1:")) << line;
        ServiceAddress::Set("http://" + line.substr(std::string("listening on ").size()));
        const SignInAnswer answer = SignIn(code.Code);
        EXPECT_EQ(answer.Outcome, SignInOutcome::Accepted);
        EXPECT_EQ(answer.Name, code.Name);
        // Stop sends the signal and waits up to 10 seconds; 0 is the expected exit result for both
        // SIGTERM and SIGINT.
        EXPECT_EQ(process.Stop(signal, std::chrono::seconds(10)), 0);
        // The second start finds the database seeded and adds nothing.
        const int now = Count(database, "SELECT count(*) FROM parcel");
        EXPECT_TRUE(parcels == 0 || parcels == now);
        parcels = now;
    }
    ServiceAddress::Set("");
}

} // namespace
} // namespace demo
