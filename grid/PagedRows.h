// PagedRows: the rows a grid shows from a PagedRecordSource: a row count and the blocks of rows
// near the viewport, fetched on a worker thread of its own and handed back on the UI thread
// through the platform's dispatcher, so the UI thread never waits for the engine (but at Open,
// a frame's time at most, for a first block that comes that soon). Rows not fetched yet read as
// empty values (placeholders); blocks that scroll away before they are fetched are cancelled,
// and blocks far from the viewport are dropped, so memory stays bounded whatever the row count.
// Counting a long table takes long, so the rows are counted on a second worker while the first
// reads on, and until then the extent is the source's estimate when it has one: the rows of its
// second half are read back from the end of the order, so a jump to the end shows the true last
// rows at once, and they keep their place from the end when the count lands (RowsShifted).
// Everything but the workers runs on the UI thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "grid/PagedRecordSource.h"
#include "toolkit/Enumerable.h"
#include "toolkit/Object.h"

namespace grid {

/// The rows a grid shows from a PagedRecordSource: the count and the blocks near the viewport.
class PagedRows : public tk::Object, public tk::Enumerable {
    TK_OBJECT(PagedRows, tk::Object)
public:
    static constexpr std::size_t DefaultBlockSize = 256;
    static constexpr std::size_t DefaultMaxCachedRows = 4096;
    /// How long Open waits on the calling thread for the first block before leaving it to come
    /// through the dispatcher like any other.
    static constexpr std::chrono::milliseconds FirstBlockWait { 20 };
    /// How long after the first block the rows are counted, unless the count is asked for
    /// again (a new filter or a refresh) before then.
    static constexpr std::chrono::milliseconds CountDelay { 50 };

    /// Reads `source` `blockSize` rows at a time and keeps at most `maxCachedRows` rows (or the
    /// blocks in view, when they are more). Nothing is fetched before Open.
    PagedRows(std::shared_ptr<PagedRecordSource> source, std::size_t blockSize,
        std::size_t maxCachedRows);
    ~PagedRows() override;
    PagedRows(const PagedRows&) = delete;
    PagedRows& operator=(const PagedRows&) = delete;

    /// Starts the workers: the first block, and once it is here the estimate and the count.
    /// Waits for the first block at most FirstBlockWait, so that a quick engine's rows are there
    /// for the first layout.
    void Open();

    // [SECTION] Rows
    /// The rows known so far: the count once counted, before that the source's estimate or
    /// the rows of the first block.
    std::size_t Count() const override { return count_; }
    /// True once the rows are counted (or a short block showed where they end).
    bool IsCounted() const { return counted_; }
    /// The record at `row`, or an empty value while its block is not fetched.
    tk::Value ItemAt(std::size_t row) const override;
    /// The engine's key of `record` when a fetched row holds that very object.
    std::optional<std::int64_t> KeyOf(const tk::Value& record) const;
    const std::shared_ptr<PagedRecordSource>& Source() const { return source_; }
    std::size_t BlockSize() const { return blockSize_; }

    // [SECTION] Viewport, order, refresh
    /// Rows `first` to `last` (inclusive) are in view: their blocks are fetched, queued blocks
    /// outside them are cancelled and far blocks dropped.
    void ShowRange(std::size_t first, std::size_t last);
    const PagedQuery& Query() const { return query_; }
    /// A new order: the rows in view are fetched again (shown as they were until they come).
    void SetSort(std::vector<PagedSortKey> sort);
    /// A new filter: counts again and fetches the rows in view again.
    void SetFilter(std::string filter);
    /// Others may have changed the rows: counts again and fetches the rows in view again, and
    /// lets the next failure be reported.
    void Refresh();

    // [SECTION] Selection
    /// The selected record and its key: a row fetched later with this key is the selected
    /// record again (SelectedRecordFetched).
    void SetSelected(const tk::Value& record, std::optional<std::int64_t> key)
    {
        announcedSelection_ = record;
        selectedKey_ = key;
    }

    // [SECTION] Notifications (UI thread)
    /// Rows or the count changed: the list rebinds what it shows.
    std::function<void()> RowsChanged;
    /// A fetched row has the selected key but is another object than the one last announced.
    std::function<void(const tk::Value&)> SelectedRecordFetched;
    /// The engine failed; raised once until the next Refresh. The rows shown stay.
    std::function<void(const std::string&)> Failed;
    /// The refresh asked for by Refresh ended: the rows are counted, or it failed.
    std::function<void()> Refreshed;
    /// The count replaced the estimate while the rows in view were read from the end: they
    /// moved by this many places, and the list scrolls as far to keep them in view.
    std::function<void(std::ptrdiff_t)> RowsShifted;

    // [SECTION] State (tests, benchmarks)
    std::size_t CachedRowCount() const;
    /// True while the worker has something queued or under way for the current order.
    bool IsBusy() const
    {
        return !pending_.empty() || !pendingFromEnd_.empty() || counting_ || estimating_;
    }
    bool HasFailed() const { return failed_; }

private:
    struct Work;
    struct Job;
    struct Result;
    struct Block {
        std::vector<PagedRow> Rows;
        /// False for a block fetched under an earlier order or before a refresh: shown until
        /// its replacement comes.
        bool Fresh = true;
    };

    /// Runs the jobs of one worker: the counts (`counts`) or everything else.
    static void Run(const std::shared_ptr<Work>& work,
        const std::shared_ptr<PagedRecordSource>& source, const std::weak_ptr<tk::Object>& owner,
        bool counts);
    /// The rows in view, split where the rows read from the end begin.
    struct Wanted {
        std::size_t First = 1;
        std::size_t Last = 0;
        /// Blocks counted back from the end, for rows past `split_` while estimated.
        std::size_t FirstFromEnd = 1;
        std::size_t LastFromEnd = 0;
    };
    /// The count is known: rows read from the end take their places from the first row.
    void Counted(std::size_t count);
    /// Forgets the estimate and the rows read from the end.
    void DropEstimate();
    void Arrived(Result result);
    void Enqueue(Job job);
    /// Starts a new epoch: blocks queued or under way are dropped (and the count, when
    /// `recount`), the blocks fetched turn stale.
    void Restart(bool recount);
    /// Queues the blocks in view that are missing and cancels queued ones out of view.
    void Request();
    void Evict();
    /// Raises SelectedRecordFetched when `rows` hold the selected key in a new object.
    void Announce(const std::vector<PagedRow>& rows);
    Wanted WantedBlocks() const;
    void Notify() const;

    std::shared_ptr<PagedRecordSource> source_;
    std::size_t blockSize_;
    std::size_t maxCachedRows_;
    std::shared_ptr<Work> work_;
    std::thread worker_;
    std::thread counter_;

    std::map<std::size_t, Block> blocks_;
    /// While estimated: blocks counted back from the end, each holding its rows last first.
    std::map<std::size_t, Block> blocksFromEnd_;
    /// Blocks queued or under way in the current epoch.
    std::set<std::size_t> pending_;
    std::set<std::size_t> pendingFromEnd_;
    /// Generations of the order (for blocks) and of the filter and data (for counts).
    std::uint64_t epoch_ = 0;
    std::uint64_t countEpoch_ = 0;
    std::size_t count_ = 0;
    bool counted_ = false;
    bool counting_ = false;
    bool estimating_ = false;
    /// count_ is the source's estimate; rows from `split_` on are read from the end.
    bool estimated_ = false;
    std::size_t split_ = 0;
    bool refreshing_ = false;
    bool failed_ = false;
    std::size_t shownFirst_ = 0;
    std::size_t shownLast_ = 0;
    bool hasShown_ = false;
    PagedQuery query_;
    std::optional<std::int64_t> selectedKey_;
    tk::Value announcedSelection_;
};

} // namespace grid
