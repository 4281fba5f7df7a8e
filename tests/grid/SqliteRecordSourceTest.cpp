// The SQLite paged source against a real database file: every block is checked against the
// same rows ordered in memory, and the failures a page must hear about are provoked for real.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <boost/describe/class.hpp>
#include <gtest/gtest.h>

#include "SqlSourceCases.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/sql/SqliteRecordSource.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace {

using namespace sqltest;

class SqliteSource : public ::testing::Test {
protected:
    static constexpr int rowCount = 1000;

    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path()
            / ("rgk-sqlite-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "people.db").string();
        SQLite::Database db(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // WAL lets readers go on while another connection writes; the locking test below switches
        // this database back to a rollback journal so that a writer can block readers.
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("CREATE TABLE people (Name TEXT, Age INTEGER, City TEXT, Height REAL)");
        db.exec("CREATE INDEX people_age ON people (Age)");
        // One transaction around all the inserts makes them a single commit instead of one per
        // row.
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, "INSERT INTO people VALUES (?, ?, ?, ?)");
        // A fixed seed gives the same names, ages and cities on every run, so a failing block can
        // be reproduced.
        std::mt19937 random(42);
        // One city holds % and _, the characters LIKE treats as wildcards, so the filters made of
        // those characters in FilterTextNeverBecomesSql have a row that really contains them.
        const char* cities[] = { "Oslo", "Bergen", "100%_Town", "Aarhus" };
        for (int i = 0; i < rowCount; ++i) {
            // A statement must be reset before it can be bound and run again.
            insert.reset();
            // Few distinct ages and some missing names and cities, so ties and nulls matter.
            if (i % 7 != 3) {
                insert.bind(1, "n" + std::to_string(random() % 500));
            } else {
                // A bind with no value binds NULL, so every seventh row (i = 3, 10, 17, …) has no
                // name.
                insert.bind(1);
            }
            // Ages run from 0 to 59, so 1000 rows give about 17 rows per age and every order by
            // age has long runs of ties.
            insert.bind(2, static_cast<int>(random() % 60));
            if (i % 11 != 5) {
                insert.bind(3, cities[random() % 4]);
            } else {
                insert.bind(3);
            }
            // The row inserted at step i gets rowid i + 1, so rowid k has height 1.5 + (k - 1) ×
            // 0.001; rowid 1 has 1.5 and rowid 1000 has 2.499.
            insert.bind(4, 1.5 + i * 0.001);
            insert.exec();
            rows_.push_back({ i + 1, {}, 0, {} });
        }
        transaction.commit();
        // The in-memory rows are rebuilt from what the file holds, each keyed by its rowid, so
        // expectations rest on the stored rows.
        SQLite::Statement all(db, "SELECT rowid, Name, Age, City FROM people");
        rows_.clear();
        while (all.executeStep()) {
            // A NULL name or city stays an empty optional, which is how the records compare it.
            Row row { all.getColumn(0).getInt64(), {}, all.getColumn(2).getInt(), {} };
            if (!all.getColumn(1).isNull()) {
                row.Name = all.getColumn(1).getString();
            }
            if (!all.getColumn(3).isNull()) {
                row.City = all.getColumn(3).getString();
            }
            rows_.push_back(row);
        }
    }
    // Removing the whole folder also removes the WAL and shared-memory files SQLite leaves beside
    // the database.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::shared_ptr<grid::SqliteRecordSource> Source(std::string table = "people")
    {
        return grid::SqliteRecordSource::Open<Citizen>(path_, std::move(table));
    }

    /// A grid with a column for the name, the age and the city, in that order.
    static std::shared_ptr<grid::RecordGrid> Grid()
    {
        auto grid = std::make_shared<grid::RecordGrid>();
        auto columns = std::make_shared<grid::ColumnList>();
        for (const char* member : { "Name", "Age", "City" }) {
            auto column = std::make_shared<grid::GridColumn>();
            column->SetValuePath(std::string(member));
            columns->Add(tk::Value(column));
        }
        grid->SetColumns(columns);
        return grid;
    }
    /// Runs the UI thread's queue until `done` holds, for at most about five seconds.
    template <class Done> static bool PumpUntil(tk::HeadlessPlatform& platform, Done done)
    {
        // 5000 rounds of at least a millisecond give the five seconds. The condition is checked
        // once more on return, so a condition that turned true in the last round still counts.
        for (int i = 0; i < 5000 && !done(); ++i) {
            platform.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::vector<std::int64_t> Expected(const grid::PagedQuery& query) const
    {
        return sqltest::Expected(rows_, query);
    }

    std::filesystem::path folder_;
    std::string path_;
    std::vector<Row> rows_;
};

} // namespace

// The lambda hands the shared checks a new source each time they call it.
TEST_F(SqliteSource, EveryBlockMatchesTheOrderAndFilterAppliedInMemory)
{
    CheckPagingCases(rows_, [&] { return Source(); });
}

TEST_F(SqliteSource, BlocksNextToKnownRowsAndAtTheEndSkipNoRows)
{
    grid::PagedQuery byAge { { { "Age", false } }, "" };
    auto source = Source();
    source->CountRows(byAge);
    // Onwards from the start, the last block, and backwards from it: each seeks by its keys.
    for (std::size_t first : { 0, 100, 200, 300, 900, 800, 700 }) {
        source->FetchRows(byAge, first, 100);
    }
    EXPECT_EQ(source->SkippedRows(), 0U);
    // A jump far from every known row has to skip, but only from the nearest one.
    source->FetchRows(byAge, 500, 100);
    // The rows known now are 0–399 and 700–999. Row 500 is 100 past row 399 and 200 before row
    // 700, so exactly 100 rows are skipped.
    EXPECT_EQ(source->SkippedRows(), 100U);
}

TEST_F(SqliteSource, TheLastRowsAreReadFromTheEndBeforeTheRowsAreCounted)
{
    // The estimate is the span of the rowids, which gaps left by removed rows make too large.
    CheckLastRows(
        rows_, [&] { return Source(); }, rowCount);
    {
        SQLite::Database writer(path_, SQLite::OPEN_READWRITE);
        // The writer lives in its own scope so its connection is closed before the next source
        // opens the file.
        writer.exec("DELETE FROM people WHERE rowid % 3 = 0");
    }
    std::erase_if(rows_, [](const Row& row) { return row.Id % 3 == 0; });
    // Removing rowids divisible by 3 leaves 667 rows, but rowid 1000 remains, so the span still
    // gives the estimate rowCount.
    CheckLastRows(
        rows_, [&] { return Source(); }, rowCount);
}

TEST_F(SqliteSource, Issue23_AnOrderByATiedTextAfterTheLastRowsReadsItsEnds)
{
    CheckOrderAfterTheEnd(rows_, [&] { return Source(); });
}

TEST_F(SqliteSource, DeepJumpsSeekByKeyOrFromSampledPositions)
{
    CheckDeepJumps(
        rows_, [&] { return Source(); }, true, false);
    // Removed rows leave gaps between the keys: the table order is sampled like any other.
    {
        SQLite::Database writer(path_, SQLite::OPEN_READWRITE);
        writer.exec("DELETE FROM people WHERE rowid % 3 = 0");
    }
    std::erase_if(rows_, [](const Row& row) { return row.Id % 3 == 0; });
    CheckDeepJumps(
        rows_, [&] { return Source(); }, false, false);
}

TEST_F(SqliteSource, TheRecordsCarryTheRowsValues)
{
    // Ordered by age from the oldest, one block of all 1000 rows; each row's Key is its rowid.
    auto rows = Source()->FetchRows({ { { "Age", true } }, "" }, 0, 1000);
    ASSERT_EQ(rows.size(), 1000U);
    const auto& first = *rows.front().Record.As<std::shared_ptr<Citizen>>();
    // The in-memory row with the same key supplies the values the record must carry.
    auto known = std::find_if(
        rows_.begin(), rows_.end(), [&](const Row& r) { return r.Id == rows.front().Key; });
    ASSERT_NE(known, rows_.end());
    EXPECT_EQ(first.Name, known->Name);
    EXPECT_EQ(first.Age, known->Age);
    EXPECT_EQ(first.City, known->City);
    // Height is not kept in Row, so it is worked out from the key the way SetUp inserted it.
    EXPECT_DOUBLE_EQ(first.Height, 1.5 + static_cast<double>(rows.front().Key - 1) * 0.001);
}

TEST_F(SqliteSource, FilterTextNeverBecomesSql)
{
    auto source = Source();
    // Quotes, comment markers, the LIKE wildcards and a backslash: each count must match the
    // in-memory filter.
    for (std::string text : { "'; DROP TABLE people; --", "\" OR 1=1 --", "%", "_", "\\" }) {
        grid::PagedQuery query { {}, text };
        EXPECT_EQ(source->CountRows(query), Expected(query).size()) << text;
    }
    // The full count afterwards shows the table is still there with every row.
    EXPECT_EQ(source->CountRows({}), static_cast<std::size_t>(rowCount));
}

TEST_F(SqliteSource, ChangesByOthersShowAfterItForgets)
{
    auto source = Source();
    grid::PagedQuery byAge { { { "Age", false } }, "" };
    ASSERT_EQ(source->CountRows(byAge), static_cast<std::size_t>(rowCount));
    auto before = source->FetchRows(byAge, 0, 10);
    {
        SQLite::Database writer(path_, SQLite::OPEN_READWRITE);
        // Removing the even rowids leaves 500 rows, and the newcomer makes 501, which is rowCount
        // / 2 + 1.
        writer.exec("DELETE FROM people WHERE rowid % 2 = 0");
        // Age -1 is below every seeded age (0–59), so the newcomer comes first when ordered by age
        // ascending.
        writer.exec("INSERT INTO people (Name, Age) VALUES ('newcomer', -1)");
    }
    // Until Forget the source answers with the count it already holds, even though the file has
    // changed.
    EXPECT_EQ(source->CountRows(byAge), static_cast<std::size_t>(rowCount));
    source->Forget();
    EXPECT_EQ(source->CountRows(byAge), static_cast<std::size_t>(rowCount / 2 + 1));
    auto after = source->FetchRows(byAge, 0, 1);
    ASSERT_EQ(after.size(), 1U);
    EXPECT_EQ(after[0].Record.As<std::shared_ptr<Citizen>>()->Name, "newcomer");
}

TEST_F(SqliteSource, BadTablesAndFilesFailWithAClearErrorAndWriteNothing)
{
    {
        SQLite::Database db(path_, SQLite::OPEN_READWRITE);
        // no_city lacks a column, text_age declares Age as text, and loose_age has an untyped Age
        // holding a word.
        db.exec("CREATE TABLE no_city (Name TEXT, Age INTEGER, Height REAL)");
        db.exec("CREATE TABLE text_age (Name TEXT, Age TEXT, City TEXT, Height REAL)");
        db.exec("CREATE TABLE loose_age (Name TEXT, Age, City TEXT, Height REAL)");
        db.exec("INSERT INTO loose_age VALUES ('x', 'forty', 'y', 1)");
    }
    std::string corrupt = (folder_ / "corrupt.db").string();
    // 4096 bytes of 'x' have no SQLite header, so opening the file fails with "file is not a
    // database".
    std::ofstream(corrupt) << std::string(4096, 'x');
    struct Case {
        std::string Path;
        std::string Table;
        std::string Message;
    };
    const std::vector<Case> cases = {
        { path_, "nobody", "no table or view named \"nobody\"" },
        { path_, "no_city", "has no column \"City\"" },
        { path_, "text_age", R"("Age" of "text_age" holds text, but its member)" },
        { path_, "loose_age", "\"Age\" holds a value of another type" },
        { (folder_ / "missing.db").string(), "people", "unable to open database file" },
        { corrupt, "people", "file is not a database" },
    };
    // The write time taken before the failures shows afterwards that none of them wrote to the
    // database.
    auto modified = std::filesystem::last_write_time(path_);
    for (const auto& c : cases) {
        // Open is outside the try, so it must not throw; each error has to come from the first
        // fetch.
        auto source = grid::SqliteRecordSource::Open<Citizen>(c.Path, c.Table);
        try {
            source->FetchRows({}, 0, 10);
            // Reached only when the fetch returned instead of throwing.
            ADD_FAILURE() << c.Table << " did not fail";
        } catch (const grid::PagedSourceError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
        }
    }
    // Failing to open a missing file must not leave a new file behind.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.db"));
    EXPECT_EQ(std::filesystem::last_write_time(path_), modified);
    // A member to order by that the record lacks is refused before any SQL is made of it.
    EXPECT_THROW(Source()->FetchRows({ { { "Age; DROP TABLE people", false } }, "" }, 0, 1),
        grid::PagedSourceError);
}

TEST_F(SqliteSource, ALockedDatabaseFailsAfterTheBusyTimeoutAndWorksOnceFree)
{
    // A rollback-journal database with a writer holding its exclusive lock.
    {
        SQLite::Database db(path_, SQLite::OPEN_READWRITE);
        // In rollback-journal mode an exclusive transaction shuts readers out; in WAL mode it
        // would not.
        db.exec("PRAGMA journal_mode = DELETE");
    }
    // The source is opened before the lock is taken, so only its query meets the lock.
    auto source = Source();
    {
        SQLite::Database writer(path_, SQLite::OPEN_READWRITE);
        writer.exec("BEGIN EXCLUSIVE");
        // The count waits out the busy timeout, then fails as a PagedSourceError.
        EXPECT_THROW(source->CountRows({}), grid::PagedSourceError);
        writer.exec("ROLLBACK");
    }
    // Once the writer rolls back and releases the lock, the same source counts every row.
    EXPECT_EQ(source->CountRows({}), static_cast<std::size_t>(rowCount));
}

TEST_F(SqliteSource, AFileThatVanishesIsReportedOnTheNextRefresh)
{
    auto source = Source();
    ASSERT_EQ(source->CountRows({}), static_cast<std::size_t>(rowCount));
    // The folder is emptied and made again, so the path names no file at all.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // Without Forget the source would answer with the count it already holds and never touch the
    // file.
    source->Forget();
    EXPECT_THROW(source->CountRows({}), grid::PagedSourceError);
}

TEST_F(SqliteSource, AGridShowsTheTableAndAHeaderTapOrdersItInTheEngine)
{
    // The headless platform stays installed until the end, where the grid is dropped before the
    // platform is cleared.
    auto platform = tk::HeadlessPlatform::Install();
    auto grid = Grid();
    std::vector<std::string> errors;
    // Every failure message is kept, so the test can check that a failure is reported only once.
    grid->SourceFailed.Add([&](tk::Object&, const grid::PagedSourceFailedEventArgs& e) {
        errors.push_back(e.Message);
    });
    grid->SetRecordSource(tk::Value(Source()));
    // A 400-high viewport makes the list realise rows and ask the source for them.
    grid->RecordList()->SetViewport(0, 400);
    auto pumpUntil = [&](auto done) { return PumpUntil(*platform, done); };
    // The lambda returns -1 while nothing is realised or the first row is still empty, and -2 when
    // the shown values match no known row.
    auto firstKey = [&]() -> std::int64_t {
        const auto& rows = grid->RecordList()->RealisedRows();
        if (rows.empty() || rows.front().Item.IsEmpty()) {
            return -1;
        }
        // Ages tie often: the row is found among the test's rows by all its values.
        const auto& shown = *rows.front().Item.As<std::shared_ptr<Citizen>>();
        auto byAge = Expected({ { { "Age", true } }, "" });
        for (auto id : byAge) {
            const auto& row = rows_[static_cast<std::size_t>(id - 1)];
            if (row.Name == shown.Name && row.Age == shown.Age && row.City == shown.City) {
                return id;
            }
        }
        return -2;
    };
    ASSERT_TRUE(pumpUntil([&] { return grid->RecordList()->ItemCount() == rowCount; }));
    // Before any ordering the rows come in table order, so rowid 1 is first.
    ASSERT_TRUE(pumpUntil([&] { return firstKey() == 1; }));
    // Header child 1 belongs to the Age column, the second of Name, Age and City.
    auto& ageHeader = *grid->HeaderLayout()->Children().Views().at(1);
    ageHeader.SendTap();
    // After two taps the grid must show the oldest first, as the next check expects.
    ageHeader.SendTap();
    auto oldest = Expected({ { { "Age", true } }, "" }).front();
    EXPECT_TRUE(pumpUntil([&] { return firstKey() == oldest; })) << firstKey();
    // A table that goes away shows on the next refresh, once, and the rows stay.
    {
        SQLite::Database writer(path_, SQLite::OPEN_READWRITE);
        // Renaming the table makes the next query fail with no table named "people".
        writer.exec("ALTER TABLE people RENAME TO gone");
    }
    // The command does nothing; it only lets SendRefresh go ahead, and the refresh reaches the
    // source.
    grid->SetRefreshCommand(std::make_shared<tk::Command>([](const tk::Value&) {}));
    ASSERT_TRUE(grid->RecordList()->SendRefresh());
    ASSERT_TRUE(pumpUntil([&] { return !errors.empty(); }));
    // A scroll far down asks for more blocks from the missing table. The fixed rounds that follow
    // give a second report time to appear before the count is checked.
    grid->RecordList()->ScrollTo(20000);
    for (int i = 0; i < 50; ++i) {
        platform->RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(errors.size(), 1U);
    EXPECT_NE(errors.front().find("no table or view named \"people\""), std::string::npos)
        << errors.front();
    // The failed refresh leaves the list with the rows it already had.
    EXPECT_EQ(grid->RecordList()->ItemCount(), static_cast<std::size_t>(rowCount));
    grid.reset();
    tk::Platform::Set(nullptr);
}

TEST_F(SqliteSource, Issue23_AnOrderByATiedTextAfterAJumpToTheEndShowsTheFirstRows)
{
    // The steps of the paged example: the last rows shown, then an order by a text of few
    // values (ties broken by the row key, read by seeking past the last row of a block), and
    // the top of the order.
    auto platform = tk::HeadlessPlatform::Install();
    auto grid = Grid();
    grid->SetRecordSource(tk::Value(Source()));
    auto& list = *grid->RecordList();
    list.SetViewport(0, 400);
    // Rows by rowid, so an expected key turns straight into the values the grid must show.
    std::map<std::int64_t, const Row*> byKey;
    for (const auto& row : rows_) {
        byKey[row.Id] = &row;
    }
    // Every realised row shows the values of the row with the key at its position.
    auto shows = [&](const std::vector<std::int64_t>& keys) {
        return list.ItemCount() == keys.size() && !list.RealisedRows().empty()
            && std::all_of(list.RealisedRows().begin(), list.RealisedRows().end(),
                [&](const tk::ListView::RealisedRow& row) {
                    // A row still waiting for its block, or beyond the expected rows, keeps the
                    // wait going.
                    if (row.Item.IsEmpty() || row.Index >= keys.size()) {
                        return false;
                    }
                    const auto& shown = *row.Item.As<std::shared_ptr<Citizen>>();
                    const Row& want = *byKey.at(keys[row.Index]);
                    return shown.Name == want.Name && shown.Age == want.Age
                        && shown.City == want.City;
                });
    };
    ASSERT_TRUE(PumpUntil(*platform, [&] { return list.ItemCount() == rows_.size(); }));
    // The source reaches the last rows before any order is set.
    list.ScrollTo(list.ContentHeight());
    auto tableOrder = Expected(grid::PagedQuery {});
    ASSERT_TRUE(PumpUntil(*platform,
        [&] { return list.RealisedRows().back().Index == rows_.size() - 1 && shows(tableOrder); }));
    using Sort = std::vector<grid::PagedSortKey>;
    // "2" orders by City (column 2) ascending, and "2,-1" adds Age (column 1) descending, matching
    // the in-memory queries built below.
    for (const char* keys : { "2", "2,-1" }) {
        grid->SetSortKeys(keys);
        // Each new order is checked first at the top, then at the end.
        list.ScrollTo(0);
        auto expected = Expected(grid::PagedQuery { std::string(keys) == "2"
                ? Sort { { "City", false } }
                : Sort { { "City", false }, { "Age", true } },
            "" });
        EXPECT_TRUE(PumpUntil(*platform, [&] {
            return list.RealisedRows().front().Index == 0 && shows(expected);
        })) << keys;
        list.ScrollTo(list.ContentHeight());
        EXPECT_TRUE(PumpUntil(*platform, [&] {
            return list.RealisedRows().back().Index == rows_.size() - 1 && shows(expected);
        })) << keys;
    }
    grid.reset();
    tk::Platform::Set(nullptr);
}

TEST_F(SqliteSource, AGridOrderedByTwoColumnsAndFilteredShowsTheEnginesAnswer)
{
    auto platform = tk::HeadlessPlatform::Install();
    auto grid = Grid();
    grid->SetRecordSource(tk::Value(Source()));
    grid->RecordList()->SetViewport(0, 400);
    // City, then age from the oldest; the text the user typed, in any case.
    grid->SetSortKeys("2,-1");
    // The filter "N4" finds "n4…" names because LIKE ignores ASCII case.
    grid->SetFilterText("N4");
    // The engine's answer, asked of it directly: the row key breaks ties the way the last key
    // runs.
    using Shown = std::tuple<std::optional<std::string>, std::int32_t, std::optional<std::string>>;
    std::vector<Shown> answer;
    {
        SQLite::Database db(path_, SQLite::OPEN_READONLY);
        SQLite::Statement query(db,
            "SELECT Name, Age, City FROM people WHERE Name LIKE ?1 OR City LIKE ?1 "
            "ORDER BY City, Age DESC, rowid DESC");
        query.bind(1, "%N4%");
        auto text = [&](int column) {
            return query.getColumn(column).isNull()
                ? std::nullopt
                : std::optional<std::string>(query.getColumn(column).getString());
        };
        while (query.executeStep()) {
            answer.emplace_back(text(0), query.getColumn(1).getInt(), text(2));
        }
    }
    // More than 100 rows make the jump to the middle leave the first page; it also keeps middle at
    // 50 or more, so middle - 20 cannot wrap.
    ASSERT_GT(answer.size(), 100U);
    auto& list = *grid->RecordList();
    // Every realised row shows the engine's row at its position.
    auto showsTheAnswer = [&] {
        if (list.ItemCount() != answer.size() || list.RealisedRows().empty()) {
            return false;
        }
        return std::all_of(list.RealisedRows().begin(), list.RealisedRows().end(),
            [&](const tk::ListView::RealisedRow& row) {
                if (row.Item.IsEmpty() || row.Index >= answer.size()) {
                    return false;
                }
                const auto& shown = *row.Item.As<std::shared_ptr<Citizen>>();
                return Shown { shown.Name, shown.Age, shown.City } == answer[row.Index];
            });
    };
    EXPECT_TRUE(PumpUntil(*platform, showsTheAnswer));
    std::size_t middle = answer.size() / 2;
    // Row middle starts at middle × row height, so this scroll brings it to the top of the
    // viewport.
    list.ScrollTo(static_cast<double>(middle) * list.ActualRowHeight());
    EXPECT_TRUE(PumpUntil(*platform,
        [&] { return list.RealisedRows().front().Index > middle - 20 && showsTheAnswer(); }));
    grid.reset();
    tk::Platform::Set(nullptr);
}
