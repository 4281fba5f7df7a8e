// PagedRows
//
// Index of this file:
// [SECTION] Workers: the job queue and the threads that run it
// [SECTION] Rows
// [SECTION] Viewport, order, refresh
// [SECTION] Results on the UI thread

#include "grid/PagedRows.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "toolkit/Errors.h"
#include "toolkit/application/Device.h"

namespace grid {

// [SECTION] Workers: the job queue and the threads that run it

struct PagedRows::Job {
    enum class Kind { Count, Estimate, Fetch, FetchFromEnd };
    Kind What = Kind::Fetch;
    std::uint64_t Epoch = 0;
    std::size_t Block = 0;
    std::size_t First = 0;
    std::size_t Rows = 0;
    PagedQuery Query;
    /// For a count: the source forgets what it learnt first.
    bool Forget = false;
    /// Not run before then; jobs queued behind it that are due run first.
    std::chrono::steady_clock::time_point NotBefore {};
};

struct PagedRows::Result {
    Job Asked;
    std::size_t Count = 0;
    std::optional<std::size_t> Estimate;
    std::vector<PagedRow> Rows;
    std::optional<std::string> Error;
};

struct PagedRows::Work {
    std::mutex Mutex;
    std::condition_variable Ready;
    std::deque<Job> Jobs;
    bool Stopping = false;
    /// While Open waits for the first block, the worker hands it over here instead of
    /// through the dispatcher.
    bool AwaitingFirst = false;
    std::optional<Result> First;
    std::condition_variable FirstReady;
};

PagedRows::PagedRows(
    std::shared_ptr<PagedRecordSource> source, std::size_t blockSize, std::size_t maxCachedRows)
    : source_(std::move(source))
    , blockSize_(std::max<std::size_t>(blockSize, 1))
    , maxCachedRows_(maxCachedRows)
    , work_(std::make_shared<Work>())
{
    if (!source_) {
        throw tk::ArgumentError("A paged record source is required.");
    }
}

PagedRows::~PagedRows()
{
    {
        std::lock_guard lock(work_->Mutex);
        work_->Stopping = true;
        work_->Jobs.clear();
    }
    work_->Ready.notify_all();
    // A fetch under way is one block: waiting for it is short, and afterwards no thread uses
    // the source on this object's behalf.
    for (auto* thread : { &worker_, &counter_ }) {
        if (thread->joinable()) {
            thread->join();
        }
    }
}

void PagedRows::Open()
{
    if (worker_.joinable()) {
        return;
    }
    worker_ = std::thread(Run, work_, source_, weak_from_this(), false);
    // The first block needs no count: the rows are counted once it is here, so the first rows
    // paint before a long table is counted, and the count does not compete with them.
    pending_.insert(0);
    {
        std::lock_guard lock(work_->Mutex);
        work_->AwaitingFirst = true;
    }
    Enqueue(Job { Job::Kind::Fetch, epoch_, 0, 0, blockSize_, query_ });
    // Nothing is painted yet: a first block that comes within a frame's time is shown by the
    // first layout, rather than by a second one after a round trip through the dispatcher. An
    // engine slower than that is not waited for.
    std::optional<Result> first;
    {
        std::unique_lock lock(work_->Mutex);
        work_->FirstReady.wait_for(lock, FirstBlockWait, [&] { return work_->First.has_value(); });
        work_->AwaitingFirst = false;
        first = std::exchange(work_->First, std::nullopt);
    }
    // Started after the first block is asked for: counts are queued once it is here.
    counter_ = std::thread(Run, work_, source_, weak_from_this(), true);
    if (first) {
        Arrived(std::move(*first));
    }
}

void PagedRows::Run(const std::shared_ptr<Work>& work,
    const std::shared_ptr<PagedRecordSource>& source, const std::weak_ptr<tk::Object>& owner,
    bool counts)
{
    // A count after a refresh runs on the reading worker, so that the source forgets what it
    // learnt before the rows are read again.
    auto mine = [counts](const Job& job) {
        return (job.What == Job::Kind::Count && !job.Forget) == counts;
    };
    while (true) {
        Result result;
        {
            std::unique_lock lock(work->Mutex);
            auto due = work->Jobs.end();
            while (!work->Stopping) {
                auto now = std::chrono::steady_clock::now();
                due = std::find_if(work->Jobs.begin(), work->Jobs.end(),
                    [&](const Job& job) { return mine(job) && job.NotBefore <= now; });
                if (due != work->Jobs.end()) {
                    break;
                }
                auto next = work->Jobs.end();
                for (auto job = work->Jobs.begin(); job != work->Jobs.end(); ++job) {
                    if (mine(*job)
                        && (next == work->Jobs.end() || job->NotBefore < next->NotBefore)) {
                        next = job;
                    }
                }
                if (next == work->Jobs.end()) {
                    work->Ready.wait(lock);
                } else {
                    work->Ready.wait_until(lock, next->NotBefore);
                }
            }
            if (work->Stopping) {
                return;
            }
            result.Asked = std::move(*due);
            work->Jobs.erase(due);
        }
        const Job& job = result.Asked;
        try {
            if (job.Forget) {
                source->Forget();
            }
            switch (job.What) {
            case Job::Kind::Count:
                result.Count = source->CountRows(job.Query);
                break;
            case Job::Kind::Estimate:
                result.Estimate = source->EstimateRows(job.Query);
                break;
            case Job::Kind::Fetch:
                result.Rows = source->FetchRows(job.Query, job.First, job.Rows);
                break;
            case Job::Kind::FetchFromEnd:
                result.Rows = source->FetchLastRows(job.Query, job.First, job.Rows);
                break;
            }
        } catch (const std::exception& error) {
            result.Error = error.what();
        }
        {
            std::lock_guard lock(work->Mutex);
            if (work->AwaitingFirst && job.What == Job::Kind::Fetch) {
                work->AwaitingFirst = false;
                work->First = std::move(result);
                work->FirstReady.notify_all();
                continue;
            }
        }
        try {
            tk::Device::BeginInvokeOnMainThread([owner, result = std::move(result)]() mutable {
                if (auto self = owner.lock()) {
                    static_cast<PagedRows&>(*self).Arrived(std::move(result));
                }
            });
        } catch (const tk::InvalidOperationError&) {
            // The platform is gone (the program is ending): no UI thread takes results any more.
            return;
        }
    }
}

void PagedRows::Enqueue(Job job)
{
    {
        std::lock_guard lock(work_->Mutex);
        work_->Jobs.push_back(std::move(job));
    }
    // Either worker may be the one the job is for.
    work_->Ready.notify_all();
}

// [SECTION] Rows

tk::Value PagedRows::ItemAt(std::size_t row) const
{
    bool fromEnd = estimated_ && row >= split_ && row < count_;
    std::size_t place = fromEnd ? count_ - 1 - row : row;
    const auto& blocks = fromEnd ? blocksFromEnd_ : blocks_;
    auto block = blocks.find(place / blockSize_);
    if (block == blocks.end()) {
        return {};
    }
    std::size_t offset = place % blockSize_;
    const auto& rows = block->second.Rows;
    return offset < rows.size() ? rows[offset].Record : tk::Value();
}

std::optional<std::int64_t> PagedRows::KeyOf(const tk::Value& record) const
{
    if (record.IsEmpty()) {
        return std::nullopt;
    }
    for (const auto* blocks : { &blocks_, &blocksFromEnd_ }) {
        for (const auto& [index, block] : *blocks) {
            for (const auto& row : block.Rows) {
                if (row.Record.SameObject(record)) {
                    return row.Key;
                }
            }
        }
    }
    return std::nullopt;
}

std::size_t PagedRows::CachedRowCount() const
{
    std::size_t rows = 0;
    for (const auto* blocks : { &blocks_, &blocksFromEnd_ }) {
        for (const auto& [index, block] : *blocks) {
            rows += block.Rows.size();
        }
    }
    return rows;
}

// [SECTION] Viewport, order, refresh

void PagedRows::ShowRange(std::size_t first, std::size_t last)
{
    shownFirst_ = std::min(first, last);
    shownLast_ = std::max(first, last);
    hasShown_ = true;
    Request();
}

PagedRows::Wanted PagedRows::WantedBlocks() const
{
    Wanted wanted;
    if (!hasShown_ || count_ == 0) {
        return wanted;
    }
    std::size_t last = std::min(shownLast_, count_ - 1);
    std::size_t first = std::min(shownFirst_, last);
    std::size_t split = estimated_ ? split_ : count_;
    if (first < split) {
        wanted.First = first / blockSize_;
        wanted.Last = std::min(last, split - 1) / blockSize_;
    }
    if (last >= split) {
        wanted.FirstFromEnd = (count_ - 1 - last) / blockSize_;
        wanted.LastFromEnd = (count_ - 1 - std::max(first, split)) / blockSize_;
    }
    return wanted;
}

void PagedRows::Request()
{
    if (!worker_.joinable() || failed_) {
        return;
    }
    auto wanted = WantedBlocks();
    // Queued blocks that left the view are never fetched.
    {
        std::lock_guard lock(work_->Mutex);
        std::erase_if(work_->Jobs, [&](const Job& job) {
            bool fromEnd = job.What == Job::Kind::FetchFromEnd;
            if (job.What != Job::Kind::Fetch && !fromEnd) {
                return false;
            }
            bool gone = fromEnd ? job.Block < wanted.FirstFromEnd || job.Block > wanted.LastFromEnd
                                : job.Block < wanted.First || job.Block > wanted.Last;
            if (gone) {
                (fromEnd ? pendingFromEnd_ : pending_).erase(job.Block);
            }
            return gone;
        });
    }
    auto ask = [&](std::size_t first, std::size_t last, bool fromEnd) {
        auto& blocks = fromEnd ? blocksFromEnd_ : blocks_;
        auto& pending = fromEnd ? pendingFromEnd_ : pending_;
        for (std::size_t block = first; block <= last; ++block) {
            auto cached = blocks.find(block);
            if ((cached != blocks.end() && cached->second.Fresh) || pending.contains(block)) {
                continue;
            }
            pending.insert(block);
            Enqueue(Job { fromEnd ? Job::Kind::FetchFromEnd : Job::Kind::Fetch, epoch_, block,
                block * blockSize_, blockSize_, query_ });
        }
    };
    ask(wanted.First, wanted.Last, false);
    ask(wanted.FirstFromEnd, wanted.LastFromEnd, true);
    Evict();
}

void PagedRows::Evict()
{
    auto wanted = WantedBlocks();
    std::size_t cached = CachedRowCount();
    // How far the front or back block of `blocks` is from the blocks in view.
    auto distances = [](const std::map<std::size_t, Block>& blocks, std::size_t first,
                         std::size_t last) -> std::pair<std::size_t, std::size_t> {
        if (blocks.empty()) {
            return { 0, 0 };
        }
        std::size_t front = blocks.begin()->first;
        std::size_t back = std::prev(blocks.end())->first;
        if (first > last) {
            // None of these in view: every one may go, the front first.
            return { back - front + 1, back - front };
        }
        return { front < first ? first - front : 0, back > last ? back - last : 0 };
    };
    while (cached > maxCachedRows_) {
        // The block farthest from the view goes first; blocks in view always stay.
        auto [headFront, headBack] = distances(blocks_, wanted.First, wanted.Last);
        auto [endFront, endBack]
            = distances(blocksFromEnd_, wanted.FirstFromEnd, wanted.LastFromEnd);
        std::size_t farthest = std::max({ headFront, headBack, endFront, endBack });
        if (farthest == 0) {
            break;
        }
        bool fromEnd = farthest == endFront || farthest == endBack;
        auto& blocks = fromEnd ? blocksFromEnd_ : blocks_;
        bool front = farthest == (fromEnd ? endFront : headFront);
        auto victim = front ? blocks.begin() : std::prev(blocks.end());
        cached -= victim->second.Rows.size();
        blocks.erase(victim);
    }
}

void PagedRows::Restart(bool recount)
{
    ++epoch_;
    if (recount) {
        ++countEpoch_;
        counting_ = false;
    }
    {
        // A count under way or queued for the same rows still counts them: only a new filter
        // or a refresh drops it.
        std::lock_guard lock(work_->Mutex);
        std::erase_if(work_->Jobs, [&](const Job& job) {
            return recount || (job.What == Job::Kind::Fetch || job.What == Job::Kind::FetchFromEnd);
        });
    }
    pending_.clear();
    pendingFromEnd_.clear();
    failed_ = false;
    if (recount) {
        // Other rows, or the same ones changed: the estimate says nothing of them.
        estimating_ = false;
        DropEstimate();
    }
    for (auto* blocks : { &blocks_, &blocksFromEnd_ }) {
        for (auto& [index, block] : *blocks) {
            block.Fresh = false;
        }
    }
    if (!worker_.joinable()) {
        return;
    }
    if (recount || (!counted_ && !counting_)) {
        counting_ = true;
        // After a refresh the source first forgets what it learnt, on the worker, between jobs.
        Enqueue(Job { Job::Kind::Count, countEpoch_, 0, 0, 0, query_, refreshing_ });
    }
    if (!hasShown_) {
        // Nothing was in view yet: the first block, as Open asks for it.
        pending_.insert(0);
        Enqueue(Job { Job::Kind::Fetch, epoch_, 0, 0, blockSize_, query_ });
    }
    Request();
}

void PagedRows::SetSort(std::vector<PagedSortKey> sort)
{
    if (query_.Sort == sort) {
        return;
    }
    query_.Sort = std::move(sort);
    Restart(false);
}

void PagedRows::SetFilter(std::string filter)
{
    if (query_.Filter == filter) {
        return;
    }
    query_.Filter = std::move(filter);
    Restart(true);
}

void PagedRows::Refresh()
{
    refreshing_ = true;
    Restart(true);
}

// [SECTION] Results on the UI thread

void PagedRows::Notify() const
{
    if (RowsChanged) {
        RowsChanged();
    }
}

void PagedRows::Arrived(Result result)
{
    const Job& job = result.Asked;
    bool counting = job.What == Job::Kind::Count || job.What == Job::Kind::Estimate;
    if (job.Epoch != (counting ? countEpoch_ : epoch_)) {
        // Rows asked for under an earlier order, or a count under an earlier filter or before
        // a refresh: dropped.
        return;
    }
    switch (job.What) {
    case Job::Kind::Count:
        counting_ = false;
        break;
    case Job::Kind::Estimate:
        estimating_ = false;
        break;
    case Job::Kind::Fetch:
        pending_.erase(job.Block);
        break;
    case Job::Kind::FetchFromEnd:
        if (!estimated_) {
            // Asked for before the count came, which placed the rows from the first.
            return;
        }
        pendingFromEnd_.erase(job.Block);
        break;
    }
    if (result.Error) {
        if (failed_) {
            return;
        }
        failed_ = true;
        pending_.clear();
        pendingFromEnd_.clear();
        counting_ = false;
        estimating_ = false;
        {
            std::lock_guard lock(work_->Mutex);
            work_->Jobs.clear();
        }
        // A refresh that failed has ended too.
        if (std::exchange(refreshing_, false) && Refreshed) {
            Refreshed();
        }
        if (Failed) {
            Failed(*result.Error);
        }
        return;
    }
    switch (job.What) {
    case Job::Kind::Count:
        Counted(result.Count);
        return;
    case Job::Kind::Estimate:
        // An estimate no larger than the rows already read is no use; one that comes after the
        // count is none.
        if (!counted_ && result.Estimate && *result.Estimate > count_) {
            count_ = *result.Estimate;
            estimated_ = true;
            // Whole blocks on either side, past every block read from the first row.
            split_ = std::max((count_ / 2 + blockSize_ - 1) / blockSize_,
                         blocks_.empty() ? 0 : blocks_.rbegin()->first + 1)
                * blockSize_;
            Request();
            Notify();
        }
        return;
    case Job::Kind::FetchFromEnd: {
        std::size_t read = job.First + result.Rows.size();
        auto& block = blocksFromEnd_[job.Block] = Block { std::move(result.Rows), true };
        Announce(block.Rows);
        if (read < job.First + job.Rows && read > job.First) {
            // The first row of the order is reached: the rows are counted. (A block with no
            // rows says only that there are fewer, and the count will say how many.)
            Counted(read);
            return;
        }
        Evict();
        Notify();
        return;
    }
    case Job::Kind::Fetch:
        break;
    }
    std::size_t end = job.First + result.Rows.size();
    bool last = result.Rows.size() < job.Rows;
    if (!counted_ && !estimated_) {
        // Until counted, the rows fetched are the rows known; a short block ends the rows.
        count_ = last ? end : std::max(count_, end);
    } else if (job.First >= count_) {
        return;
    }
    auto& rows = blocks_[job.Block] = Block { std::move(result.Rows), true };
    if (!counted_ && !counting_) {
        // The first rows are painted meanwhile: counting a long table reads all of an index,
        // which would slow that paint, and the count is needed only to scroll far. The
        // estimate is quick and lets the view reach the end meanwhile.
        counting_ = true;
        Enqueue(Job { Job::Kind::Count, countEpoch_, 0, 0, 0, query_, false,
            std::chrono::steady_clock::now() + CountDelay });
        if (!last) {
            estimating_ = true;
            Enqueue(Job { Job::Kind::Estimate, countEpoch_, 0, 0, 0, query_ });
        }
    }
    Announce(rows.Rows);
    if (estimated_ && last && (end > job.First || job.First == 0)) {
        // The rows end before the estimate said: they are counted.
        Counted(end);
        return;
    }
    Evict();
    Notify();
}

void PagedRows::Announce(const std::vector<PagedRow>& rows)
{
    if (!selectedKey_) {
        return;
    }
    for (const auto& row : rows) {
        if (row.Key == *selectedKey_ && !row.Record.IsEmpty()
            && !row.Record.SameObject(announcedSelection_)) {
            announcedSelection_ = row.Record;
            if (SelectedRecordFetched) {
                SelectedRecordFetched(row.Record);
            }
            break;
        }
    }
}

void PagedRows::DropEstimate()
{
    estimated_ = false;
    blocksFromEnd_.clear();
    pendingFromEnd_.clear();
    std::lock_guard lock(work_->Mutex);
    std::erase_if(work_->Jobs, [](const Job& job) { return job.What == Job::Kind::FetchFromEnd; });
}

void PagedRows::Counted(std::size_t count)
{
    std::ptrdiff_t shift = 0;
    if (estimated_) {
        // The rows read from the end take their places from the first row; a block they fill
        // is fetched, one they fill in part is shown until it is fetched again.
        std::map<std::size_t, Block> placed;
        for (auto& [index, block] : blocksFromEnd_) {
            for (std::size_t i = 0; i < block.Rows.size(); ++i) {
                std::size_t fromEnd = index * blockSize_ + i;
                if (fromEnd >= count) {
                    break;
                }
                std::size_t row = count - 1 - fromEnd;
                auto& target = placed[row / blockSize_];
                if (target.Rows.empty()) {
                    target.Rows.resize(std::min(blockSize_, count - row / blockSize_ * blockSize_));
                }
                target.Rows[row % blockSize_] = std::move(block.Rows[i]);
                target.Fresh = target.Fresh && block.Fresh;
            }
        }
        for (auto& [index, block] : placed) {
            auto& existing = blocks_[index];
            if (existing.Fresh && !existing.Rows.empty()) {
                continue;
            }
            block.Fresh = block.Fresh
                && std::none_of(block.Rows.begin(), block.Rows.end(),
                    [](const PagedRow& row) { return row.Record.IsEmpty(); });
            existing = std::move(block);
        }
        // Rows in view that were read from the end stay in view.
        if (hasShown_ && shownLast_ >= split_ && shownLast_ < count_) {
            shift = static_cast<std::ptrdiff_t>(count) - static_cast<std::ptrdiff_t>(count_);
        }
        DropEstimate();
    }
    count_ = count;
    counted_ = true;
    std::erase_if(blocks_, [&](const auto& entry) { return entry.first * blockSize_ >= count_; });
    if (shift != 0) {
        auto move = [&](std::size_t row) {
            auto moved = static_cast<std::ptrdiff_t>(row) + shift;
            return static_cast<std::size_t>(std::max<std::ptrdiff_t>(moved, 0));
        };
        shownFirst_ = move(shownFirst_);
        shownLast_ = move(shownLast_);
        if (RowsShifted) {
            RowsShifted(shift);
        }
    }
    if (std::exchange(refreshing_, false) && Refreshed) {
        Refreshed();
    }
    Request();
    Notify();
}

} // namespace grid
