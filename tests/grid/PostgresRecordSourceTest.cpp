// The PostgreSQL paged source against a server of the test's own: the same paging cases as
// SQLite, and the failures of a server (refused, dropped mid-way, wrong tables).
#include <memory>
#include <random>

#include <pqxx/pqxx>

#include "PostgresServer.h"
#include "SqlSourceCases.h"
#include "grid/sql/PostgresRecordSource.h"

using namespace sqltest;

namespace {

// Tests the PostgreSQL paged source against a server started once for the suite and filled with a
// thousand seeded rows, some with null names or cities. The same rows are kept in memory, so the
// shared cases can compare each fetched block with the order and filter applied there. Two extra
// tables, one with no City column and one with a text Age, give the failure cases their errors.
// Each test is skipped when the server binaries are absent and fails when the server did not
// start.
struct Resident {
    std::int64_t Id = 0;
    std::optional<std::string> Name;
    std::int32_t Age = 0;
    std::optional<std::string> City;
    double Height = 0;
};
BOOST_DESCRIBE_STRUCT(Resident, (), (Id, Name, Age, City, Height))

class PostgresSource : public ::testing::Test {
protected:
    static constexpr int rowCount = 1000;

    // Runs once before the suite's tests. When the server fails to start, the error is stored and
    // no tables are made, so SetUp reports it on every test.
    static void SetUpTestSuite()
    {
        server_ = std::make_unique<PostgresServer>();
        startError_ = server_->Start();
        if (startError_) {
            return;
        }
        pqxx::connection db(server_->ConnectionString());
        pqxx::work work(db);
        work.exec("CREATE TABLE people (\"Id\" bigint PRIMARY KEY, \"Name\" text, \"Age\" integer, "
                  "\"City\" text, \"Height\" double precision)");
        // Gives the server an index matching an Age order broken by Id, the key column passed to
        // Open.
        work.exec(R"(CREATE INDEX people_age ON people ("Age", "Id"))");
        work.exec("CREATE TABLE no_city (\"Id\" bigint, \"Name\" text, \"Age\" integer, "
                  "\"Height\" real)");
        work.exec("CREATE TABLE text_age (\"Id\" bigint, \"Name\" text, \"Age\" text, "
                  "\"City\" text, \"Height\" real)");
        // A fixed seed yields the same rows on every run, so expectations stay stable.
        std::mt19937 random(42);
        // This city holds both LIKE wildcard characters, so filters on City meet them in the data.
        const char* cities[] = { "Oslo", "Bergen", "100%_Town", "Aarhus" };
        for (int i = 0; i < rowCount; ++i) {
            Row row { i + 1, {}, 0, {} };
            // Rows with i % 7 == 3 keep a null Name, and rows with i % 11 == 5 a null City. For
            // example, i = 3 has no name and i = 5 has no city, so ordering and filtering meet
            // nulls.
            if (i % 7 != 3) {
                row.Name = "n" + std::to_string(random() % 500);
            }
            row.Age = static_cast<std::int32_t>(random() % 60);
            if (i % 11 != 5) {
                row.City = cities[random() % 4];
            }
            work.exec_params("INSERT INTO people VALUES ($1, $2, $3, $4, $5)", row.Id, row.Name,
                row.Age, row.City, 1.5 + i * 0.001);
            rows_.push_back(row);
        }
        work.commit();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        if (!PostgresServer::Binaries()) {
            GTEST_SKIP() << "Skipped: the PostgreSQL server binaries (Debian package postgresql) "
                            "are not installed.";
        }
        // The error is dereferenced only when set, so the message tells why the server did not
        // start.
        ASSERT_FALSE(startError_) << *startError_;
    }

    static std::shared_ptr<grid::PostgresRecordSource> Source(std::string table = "people")
    {
        return grid::PostgresRecordSource::Open<Resident>(
            server_->ConnectionString(), std::move(table), "Id");
    }

    static std::unique_ptr<PostgresServer> server_;
    static std::optional<std::string> startError_;
    static std::vector<Row> rows_;
};

std::unique_ptr<PostgresServer> PostgresSource::server_;
std::optional<std::string> PostgresSource::startError_;
std::vector<Row> PostgresSource::rows_;

} // namespace

TEST_F(PostgresSource, EveryBlockMatchesTheOrderAndFilterAppliedInMemory)
{
    CheckPagingCases(rows_, [] { return Source(); });
}

TEST_F(PostgresSource, BlocksNextToKnownRowsAndAtTheEndSkipNoRows)
{
    // Orders by Age, descending, with empty text for the query's second field. The rows are
    // counted before the fetches.
    grid::PagedQuery byAge { { { "Age", true } }, "" };
    auto source = Source();
    source->CountRows(byAge);
    // Blocks 100 and 200 each follow the block before, 900 reaches the end of the 1000 rows, and
    // 800 lies just before it. None may skip a row.
    for (std::size_t first : { 0, 100, 200, 900, 800 }) {
        source->FetchRows(byAge, first, 100);
    }
    EXPECT_EQ(source->SkippedRows(), 0U);
}

TEST_F(PostgresSource, TheLastRowsAreReadFromTheEndBeforeTheRowsAreCounted)
{
    // The server's estimate, once the table is analysed.
    {
        pqxx::connection admin(server_->ConnectionString());
        pqxx::nontransaction work(admin);
        work.exec("ANALYZE people");
    }
    CheckLastRows(
        rows_, [] { return Source(); }, rows_.size());
}

TEST_F(PostgresSource, Issue23_AnOrderByATiedTextAfterTheLastRowsReadsItsEnds)
{
    CheckOrderAfterTheEnd(rows_, [] { return Source(); });
}

TEST_F(PostgresSource, DeepJumpsSeekByKeyOrFromSampledPositions)
{
    CheckDeepJumps(
        rows_, [] { return Source(); }, true, true);
}

TEST_F(PostgresSource, BadTablesAndAServerThatRefusesFailWithAClearError)
{
    struct Case {
        std::shared_ptr<grid::PostgresRecordSource> Source;
        std::string Message;
    };
    // The cases are built up front, and their errors surface only when CountRows runs. The
    // appended port=1 overrides the port of the connection string, so the connection is refused.
    const std::vector<Case> cases = {
        { Source("nobody"), "no table or view named \"nobody\"" },
        { Source("no_city"), "has no column \"City\"" },
        { Source("text_age"), R"("Age" of "text_age" holds text, but its member)" },
        { grid::PostgresRecordSource::Open<Resident>(
              server_->ConnectionString() + " port=1", "people", "Id"),
            "PostgreSQL" },
    };
    for (const auto& c : cases) {
        try {
            c.Source->CountRows({});
            ADD_FAILURE() << c.Message << ": no failure";
        } catch (const grid::PagedSourceError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
        }
    }
}

TEST_F(PostgresSource, AConnectionDroppedMidwayFailsOnceAndTheNextFetchConnectsAgain)
{
    auto source = Source();
    grid::PagedQuery byAge { { { "Age", false } }, "" };
    auto before = source->FetchRows(byAge, 0, 100);
    {
        pqxx::connection admin(server_->ConnectionString());
        pqxx::nontransaction work(admin);
        // Ends every other client backend on the postgres database, including the connection the
        // first fetch opened.
        auto ended = work.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                               "WHERE pid <> pg_backend_pid() AND datname = 'postgres' "
                               "AND backend_type = 'client backend'");
        ASSERT_GE(ended.size(), 1U);
    }
    // The first fetch after the drop fails. The next one must connect again and return rows 100 to
    // 199 of the expected order.
    EXPECT_THROW(source->FetchRows(byAge, 100, 100), grid::PagedSourceError);
    auto again = source->FetchRows(byAge, 100, 100);
    auto expected = Expected(rows_, byAge);
    ASSERT_EQ(again.size(), 100U);
    EXPECT_EQ(again.front().Key, expected[100]);
    EXPECT_EQ(again.back().Record.As<std::shared_ptr<Resident>>()->Id, expected[199]);
}
