// The grid's paging over a source whose rows are numbers 0..n-1 (a row's key is its number),
// with gates that hold fetches and counts under way, so they can be caught in flight, and an
// estimate of its rows that may be wrong.
#include "GridTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace gridtest;

namespace {

class NumberSource : public grid::PagedRecordSource {
    TK_OBJECT(NumberSource, grid::PagedRecordSource)
public:
    explicit NumberSource(std::int32_t rows)
    {
        for (std::int32_t i = 0; i < rows; ++i) {
            keys_.push_back(i);
        }
    }

    std::size_t CountRows(const grid::PagedQuery&) override
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !countsHeld_; });
        ++counts_;
        Fail();
        return keys_.size();
    }

    std::optional<std::size_t> EstimateRows(const grid::PagedQuery&) override
    {
        std::lock_guard lock(mutex_);
        return estimate_;
    }

    /// Read back from the end without counting, as an engine reads its order backwards.
    std::vector<grid::PagedRow> FetchLastRows(
        const grid::PagedQuery& query, std::size_t fromEnd, std::size_t count) override
    {
        std::lock_guard lock(mutex_);
        fetchedFromEnd_.push_back(fromEnd);
        Fail();
        bool descending = !query.Sort.empty() && query.Sort[0].Descending;
        std::vector<grid::PagedRow> rows;
        for (std::size_t i = fromEnd; i < std::min(fromEnd + count, keys_.size()); ++i) {
            std::size_t place = keys_.size() - 1 - i;
            std::int32_t key = keys_[descending ? keys_.size() - 1 - place : place];
            rows.push_back({ key, tk::Value(MakePerson("p" + std::to_string(key), key)) });
        }
        return rows;
    }

    std::vector<grid::PagedRow> FetchRows(
        const grid::PagedQuery& query, std::size_t first, std::size_t count) override
    {
        std::unique_lock lock(mutex_);
        fetched_.push_back(first);
        ++running_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        --running_;
        Fail();
        bool descending = !query.Sort.empty() && query.Sort[0].Descending;
        std::vector<grid::PagedRow> rows;
        for (std::size_t i = first; i < std::min(first + count, keys_.size()); ++i) {
            std::int32_t key = keys_[descending ? keys_.size() - 1 - i : i];
            rows.push_back({ key, tk::Value(MakePerson("p" + std::to_string(key), key)) });
        }
        return rows;
    }

    /// Fetches wait until Release.
    void Hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    /// Waits until a fetch is held under way.
    void AwaitRunning()
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return running_ > 0; });
    }
    /// Counts wait until ReleaseCounts.
    void HoldCounts()
    {
        std::lock_guard lock(mutex_);
        countsHeld_ = true;
    }
    void ReleaseCounts()
    {
        std::lock_guard lock(mutex_);
        countsHeld_ = false;
        changed_.notify_all();
    }
    void SetEstimate(std::optional<std::size_t> rows)
    {
        std::lock_guard lock(mutex_);
        estimate_ = rows;
    }
    std::vector<std::size_t> FetchedFromEnd()
    {
        std::lock_guard lock(mutex_);
        return fetchedFromEnd_;
    }
    void SetFailing(bool failing)
    {
        std::lock_guard lock(mutex_);
        failing_ = failing;
    }
    void SetKeys(std::vector<std::int32_t> keys)
    {
        std::lock_guard lock(mutex_);
        keys_ = std::move(keys);
    }
    std::vector<std::size_t> Fetched()
    {
        std::lock_guard lock(mutex_);
        return fetched_;
    }
    int Counts()
    {
        std::lock_guard lock(mutex_);
        return counts_;
    }
    void ClearLog()
    {
        std::lock_guard lock(mutex_);
        fetched_.clear();
    }

private:
    void Fail() const
    {
        if (failing_) {
            throw grid::PagedSourceError("the database file is locked");
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int32_t> keys_;
    std::vector<std::size_t> fetched_;
    std::vector<std::size_t> fetchedFromEnd_;
    std::optional<std::size_t> estimate_;
    bool countsHeld_ = false;
    int counts_ = 0;
    int running_ = 0;
    bool held_ = false;
    bool failing_ = false;
};

class PagedGrid : public HeadlessTest {
protected:
    void TearDown() override
    {
        // A test that stopped early leaves nothing held for the grid to wait on.
        if (source) {
            source->Release();
            source->ReleaseCounts();
        }
        grid.reset();
        HeadlessTest::TearDown();
    }

    static constexpr std::int32_t block = 50;
    static constexpr double rowHeight = 40;

    /// `held`: the source holds its fetches from the start. `estimate`: what the source
    /// estimates its rows to be, with its counts held until ReleaseCounts.
    void Open(std::int32_t rows, bool held = false, std::optional<std::size_t> estimate = {})
    {
        source = std::make_shared<NumberSource>(rows);
        if (held) {
            source->Hold();
        }
        if (estimate) {
            source->SetEstimate(estimate);
            source->HoldCounts();
        }
        grid = std::make_shared<grid::RecordGrid>();
        grid->SetColumns(PersonColumns());
        grid->SetPageBlockSize(block);
        grid->SetMaxCachedRows(4 * block);
        grid->SetRecordSource(tk::Value(source));
        // Ten rows in view.
        grid->RecordList()->SetViewport(0, 10 * rowHeight);
    }
    const grid::PagedRows& Paged() const
    {
        return dynamic_cast<const grid::PagedRows&>(
            *tk::Enumerable::From(grid->RecordList()->ItemsSource()));
    }
    /// Runs the UI thread's queue until `done` holds, for at most five seconds.
    template <class Condition> bool PumpUntil(Condition done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            platform_->RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool Settle()
    {
        return PumpUntil([&] { return !Paged().IsBusy(); })
            && PumpUntil([&] { return platform_->PendingCount() == 0 && !Paged().IsBusy(); });
    }
    void ScrollToRow(std::size_t row)
    {
        grid->RecordList()->ScrollTo(static_cast<double>(row) * rowHeight);
    }
    /// The age (= key) each realised row shows, -1 for a placeholder.
    std::vector<std::int32_t> Shown() const
    {
        std::vector<std::int32_t> ages;
        for (const auto& row : grid->RecordList()->RealisedRows()) {
            ages.push_back(row.Item.IsEmpty() ? -1 : row.Item.As<std::shared_ptr<Person>>()->Age);
        }
        return ages;
    }
    std::int32_t FirstShown() const { return Shown().empty() ? -2 : Shown().front(); }

    std::shared_ptr<NumberSource> source;
    std::shared_ptr<grid::RecordGrid> grid;
};

} // namespace

TEST_F(PagedGrid, RowsArePlaceholdersUntilTheirBlockArrivesThenTheCountFollows)
{
    // An engine slower than a frame is not waited for: the grid opens with no rows.
    auto start = std::chrono::steady_clock::now();
    Open(100000, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(grid->RecordList()->ItemCount(), 0U);
    source->Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(grid->RecordList()->ItemCount(), 100000U);
    EXPECT_EQ(Shown(), (std::vector<std::int32_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ(source->Fetched(), (std::vector<std::size_t> { 0 }));
    EXPECT_EQ(Row(*grid, 3).RowItem().As<std::shared_ptr<Person>>()->Name, "p3");
}

TEST_F(PagedGrid, AJumpFetchesOnlyTheBlocksInViewFirstMiddleOrLast)
{
    struct Case {
        std::size_t Row;
        std::vector<std::size_t> Fetched;
    };
    // Row 99995 of 100000: the list keeps the view within the rows, so the last ten show.
    for (const Case& c : { Case { 0, {} }, Case { 520, { 500 } }, Case { 548, { 500, 550 } },
             Case { 99995, { 99950 } } }) {
        Open(100000);
        ASSERT_TRUE(Settle());
        source->ClearLog();
        ScrollToRow(c.Row);
        ASSERT_TRUE(Settle()) << c.Row;
        EXPECT_EQ(source->Fetched(), c.Fetched) << c.Row;
        auto shown = Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), -1), 0) << c.Row;
        EXPECT_EQ(shown.back(),
            static_cast<std::int32_t>(grid->RecordList()->RealisedRows().back().Index));
    }
}

TEST_F(PagedGrid, ABlockThatScrolledAwayBeforeItsTurnIsNeverFetched)
{
    Open(100000);
    ASSERT_TRUE(Settle());
    source->ClearLog();
    source->Hold();
    ScrollToRow(1010);
    source->AwaitRunning();
    // While block 1000 is under way, the view passes 5000 and stops at 9000.
    ScrollToRow(5010);
    ScrollToRow(9010);
    EXPECT_EQ(Shown().front(), -1);
    source->Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(source->Fetched(), (std::vector<std::size_t> { 1000, 9000 }));
    // Two rows above the view are realised too.
    EXPECT_EQ(FirstShown(), 9008);
    // Block 1000 arrived after the view left; it stays only while memory allows.
    EXPECT_LE(Paged().CachedRowCount(), static_cast<std::size_t>(4 * block));
}

TEST_F(PagedGrid, ASortChangeWhileABlockIsInFlightDropsTheOldOrdersRows)
{
    Open(1000);
    ASSERT_TRUE(Settle());
    source->ClearLog();
    source->Hold();
    ScrollToRow(510);
    source->AwaitRunning();
    auto& ageHeader = *grid->HeaderLayout()->Children().Views().at(1);
    ageHeader.SendTap();
    ageHeader.SendTap();
    EXPECT_EQ(grid->SortOrders().at(1), grid::SortOrder::Descending);
    EXPECT_EQ(Paged().Query().Sort, (std::vector<grid::PagedSortKey> { { "Age", true } }));
    source->Release();
    ASSERT_TRUE(Settle());
    // Row 508 of the descending order shows 491; the ascending block was dropped, not shown.
    EXPECT_EQ(FirstShown(), 491);
    EXPECT_EQ(source->Fetched(), (std::vector<std::size_t> { 500, 500 }));
    // The order changes no row count: the rows are not counted again.
    EXPECT_EQ(source->Counts(), 1);
}

TEST_F(PagedGrid, RowsAddedOrRemovedByOthersShowOnTheNextRefresh)
{
    Open(1000);
    auto refreshes = 0;
    grid->SetRefreshCommand(std::make_shared<tk::Command>([&](const tk::Value&) { ++refreshes; }));
    ASSERT_TRUE(Settle());
    std::vector<std::int32_t> fewer;
    for (std::int32_t i = 0; i < 900; i += 2) {
        fewer.push_back(i);
    }
    source->SetKeys(fewer);
    EXPECT_EQ(grid->RecordList()->ItemCount(), 1000U);
    EXPECT_EQ(FirstShown(), 0);
    ScrollToRow(0);
    EXPECT_TRUE(grid->RecordList()->SendRefresh());
    EXPECT_TRUE(grid->RecordList()->IsRefreshing());
    // Until the new rows come, the old ones stay.
    EXPECT_EQ(Shown()[1], 1);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(grid->RecordList()->IsRefreshing());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(grid->RecordList()->ItemCount(), 450U);
    EXPECT_EQ(Shown()[1], 2);
    ScrollToRow(449);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shown().back(), 898);
}

TEST_F(PagedGrid, AFailureIsRaisedOnceKeepsTheRowsAndTheNextRefreshFetchesAgain)
{
    Open(100000);
    std::vector<std::string> errors;
    grid->SourceFailed.Add([&](tk::Object&, const grid::PagedSourceFailedEventArgs& e) {
        errors.push_back(e.Message);
    });
    ASSERT_TRUE(Settle());
    source->SetFailing(true);
    ScrollToRow(8);
    ScrollToRow(3000);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    ScrollToRow(6010);
    ScrollToRow(0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(errors, (std::vector<std::string> { "the database file is locked" }));
    // The first block was shown before the failure and stays.
    EXPECT_EQ(FirstShown(), 0);
    ScrollToRow(6010);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FirstShown(), -1);
    // A refresh that fails again says so again, and ends.
    grid->SetRefreshCommand(std::make_shared<tk::Command>([](const tk::Value&) {}));
    EXPECT_TRUE(grid->RecordList()->SendRefresh());
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 2; }));
    EXPECT_FALSE(grid->RecordList()->IsRefreshing());
    source->SetFailing(false);
    EXPECT_TRUE(grid->RecordList()->SendRefresh());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FirstShown(), 6008);
    EXPECT_EQ(errors.size(), 2U);
}

TEST_F(PagedGrid, MemoryStaysBoundedWhereverTheViewGoes)
{
    Open(10000000);
    ASSERT_TRUE(Settle());
    std::size_t most = 0;
    std::uint32_t seed = 7;
    for (int jump = 0; jump < 200; ++jump) {
        seed = seed * 1103515245U + 12345U;
        ScrollToRow(seed % 10000000U);
        ASSERT_TRUE(Settle());
        most = std::max(most, Paged().CachedRowCount());
        auto shown = Shown();
        ASSERT_EQ(std::count(shown.begin(), shown.end(), -1), 0);
    }
    EXPECT_LE(most, static_cast<std::size_t>(4 * block));
}

TEST_F(PagedGrid, TheSelectionFollowsItsKeyAcrossRefetches)
{
    Open(1000);
    ASSERT_TRUE(Settle());
    int selections = 0;
    grid->RecordSelected.Add(
        [&](tk::Object&, const tk::SelectedItemChangedEventArgs&) { ++selections; });
    grid->RecordList()->SendTap(3);
    tk::Value tapped = grid->SelectedRecord();
    ASSERT_EQ(tapped.As<std::shared_ptr<Person>>()->Age, 3);
    grid->SetRefreshCommand(std::make_shared<tk::Command>([](const tk::Value&) {}));
    EXPECT_TRUE(grid->RecordList()->SendRefresh());
    ASSERT_TRUE(Settle());
    // A new object with the same key: still the selection, marked on its row, not a new choice.
    tk::Value kept = grid->SelectedRecord();
    EXPECT_FALSE(kept.SameObject(tapped));
    ASSERT_FALSE(kept.IsEmpty());
    EXPECT_EQ(kept.As<std::shared_ptr<Person>>()->Age, 3);
    EXPECT_TRUE(grid->RecordList()->RealisedRows().at(3).IsSelected);
    EXPECT_EQ(selections, 1);
}

TEST_F(PagedGrid, AGridLetGoWhileAFetchIsUnderWayStopsCleanly)
{
    Open(1000, true);
    source->AwaitRunning();
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        source->Release();
    });
    grid.reset();
    release.join();
    // The result posted for the gone grid finds nobody and is dropped.
    platform_->RunPending();
    EXPECT_EQ(source->Fetched(), (std::vector<std::size_t> { 0 }));
}

TEST_F(PagedGrid, AnOrderTheGridRefusesIsRefusedBeforeItIsStoredAndNothingIsFetched)
{
    Open(1000);
    ASSERT_TRUE(Settle());
    grid->Columns()->At(2)->SetValuePath(std::nullopt);
    source->ClearLog();
    EXPECT_THROW(grid->SortBy(2, grid::SortOrder::Ascending), tk::InvalidOperationError);
    grid->SetSortingEnabled(false);
    EXPECT_THROW(grid->SortBy(1, grid::SortOrder::Descending), tk::InvalidOperationError);
    EXPECT_EQ(grid->SortState(), nullptr);
    EXPECT_TRUE(Paged().Query().Sort.empty());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(source->Fetched().empty());
}

TEST_F(PagedGrid, AJumpToTheEndBeforeTheCountShowsTheTrueLastRowsWhichStayInViewWhenItLands)
{
    // The estimate too low, too high, and right.
    for (std::size_t estimate : { 90000U, 130000U, 100000U }) {
        Open(100000, false, estimate);
        ASSERT_TRUE(PumpUntil([&] { return grid->RecordList()->ItemCount() == estimate; }))
            << estimate;
        ScrollToRow(estimate);
        // The last rows, read back from the end, not counted and not read forwards.
        ASSERT_TRUE(PumpUntil([&] { return !Shown().empty() && FirstShown() >= 0; })) << estimate;
        EXPECT_EQ(Shown().back(), 99999) << estimate;
        EXPECT_EQ(grid->RecordList()->RealisedRows().back().Index, estimate - 1) << estimate;
        EXPECT_EQ(source->FetchedFromEnd(), (std::vector<std::size_t> { 0 })) << estimate;
        EXPECT_EQ(source->Fetched(), (std::vector<std::size_t> { 0 })) << estimate;
        EXPECT_EQ(source->Counts(), 0) << estimate;
        auto before = Shown();
        // The count lands: the rows keep their place from the end, at their true places.
        source->ReleaseCounts();
        ASSERT_TRUE(Settle()) << estimate;
        EXPECT_TRUE(Paged().IsCounted());
        EXPECT_EQ(grid->RecordList()->ItemCount(), 100000U) << estimate;
        EXPECT_EQ(Shown(), before) << estimate;
        EXPECT_EQ(grid->RecordList()->RealisedRows().back().Index, 99999U) << estimate;
        // No row read again: the blocks read from the end took their places.
        EXPECT_EQ(source->FetchedFromEnd().size(), 1U) << estimate;
        EXPECT_EQ(source->Fetched().size(), 1U) << estimate;
        ScrollToRow(99940);
        ASSERT_TRUE(Settle()) << estimate;
        EXPECT_EQ(FirstShown(), 99938) << estimate;
    }
}

TEST_F(PagedGrid, RowsReadFromTheEndPastTheFirstRowCountTheRowsBeforeTheCountLands)
{
    // 120 rows estimated at 300: rows 150 on are read from the end, and from the end the
    // rows run out at 120.
    Open(120, false, 300);
    ASSERT_TRUE(PumpUntil([&] { return grid->RecordList()->ItemCount() == 300; }));
    ScrollToRow(152);
    ASSERT_TRUE(PumpUntil([&] { return Paged().IsCounted(); }));
    EXPECT_EQ(source->Counts(), 0);
    EXPECT_EQ(grid->RecordList()->ItemCount(), 120U);
    ScrollToRow(120);
    ASSERT_TRUE(PumpUntil([&] { return !Shown().empty() && Shown().back() == 119; }));
    EXPECT_EQ(grid->RecordList()->RealisedRows().back().Index, 119U);
    auto shown = Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), -1), 0);
    source->ReleaseCounts();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(grid->RecordList()->ItemCount(), 120U);
}

TEST_F(PagedGrid, ASortChangeAtTheEndBeforeTheCountReadsTheNewOrdersLastRows)
{
    Open(100000, false, 100000);
    ASSERT_TRUE(PumpUntil([&] { return grid->RecordList()->ItemCount() == 100000; }));
    ScrollToRow(100000);
    ASSERT_TRUE(PumpUntil([&] { return !Shown().empty() && Shown().back() == 99999; }));
    auto& ageHeader = *grid->HeaderLayout()->Children().Views().at(1);
    ageHeader.SendTap();
    ageHeader.SendTap();
    // Descending, the last row is 0.
    ASSERT_TRUE(PumpUntil([&] { return !Shown().empty() && Shown().back() == 0; }));
    EXPECT_EQ(FirstShown(), 11);
    EXPECT_EQ(source->Counts(), 0);
    source->ReleaseCounts();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Shown().back(), 0);
    EXPECT_EQ(grid->RecordList()->RealisedRows().back().Index, 99999U);
}
