// PagedRows
//
// Index of this file:
// [SECTION] Worker: the job queue and the thread that runs it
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

#include "toolkit/application/Device.h"

namespace grid {

// [SECTION] Worker: the job queue and the thread that runs it

struct PagedRows::Job {
    enum class Kind { Count, Fetch };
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
    if (worker_.joinable()) {
        worker_.join();
    }
}

void PagedRows::Open()
{
    if (worker_.joinable()) {
        return;
    }
    worker_ = std::thread(Run, work_, source_, weak_from_this());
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
    if (first) {
        Arrived(std::move(*first));
    }
}

void PagedRows::Run(const std::shared_ptr<Work>& work,
    const std::shared_ptr<PagedRecordSource>& source, const std::weak_ptr<tk::Object>& owner)
{
    while (true) {
        Result result;
        {
            std::unique_lock lock(work->Mutex);
            auto due = work->Jobs.end();
            while (!work->Stopping) {
                auto now = std::chrono::steady_clock::now();
                due = std::find_if(work->Jobs.begin(), work->Jobs.end(),
                    [&](const Job& job) { return job.NotBefore <= now; });
                if (due != work->Jobs.end()) {
                    break;
                }
                if (work->Jobs.empty()) {
                    work->Ready.wait(lock);
                } else {
                    auto next = std::min_element(work->Jobs.begin(), work->Jobs.end(),
                        [](const Job& a, const Job& b) { return a.NotBefore < b.NotBefore; });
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
            if (job.What == Job::Kind::Count) {
                result.Count = source->CountRows(job.Query);
            } else {
                result.Rows = source->FetchRows(job.Query, job.First, job.Rows);
            }
        } catch (const std::exception& error) {
            result.Error = error.what();
        }
        {
            std::lock_guard lock(work->Mutex);
            if (work->AwaitingFirst) {
                work->AwaitingFirst = false;
                work->First = std::move(result);
                work->FirstReady.notify_all();
                continue;
            }
        }
        tk::Device::BeginInvokeOnMainThread([owner, result = std::move(result)]() mutable {
            if (auto self = owner.lock()) {
                static_cast<PagedRows&>(*self).Arrived(std::move(result));
            }
        });
    }
}

void PagedRows::Enqueue(Job job)
{
    {
        std::lock_guard lock(work_->Mutex);
        work_->Jobs.push_back(std::move(job));
    }
    work_->Ready.notify_one();
}

// [SECTION] Rows

tk::Value PagedRows::ItemAt(std::size_t row) const
{
    auto block = blocks_.find(row / blockSize_);
    if (block == blocks_.end()) {
        return {};
    }
    std::size_t offset = row % blockSize_;
    const auto& rows = block->second.Rows;
    return offset < rows.size() ? rows[offset].Record : tk::Value();
}

std::optional<std::int64_t> PagedRows::KeyOf(const tk::Value& record) const
{
    if (record.IsEmpty()) {
        return std::nullopt;
    }
    for (const auto& [index, block] : blocks_) {
        for (const auto& row : block.Rows) {
            if (row.Record.SameObject(record)) {
                return row.Key;
            }
        }
    }
    return std::nullopt;
}

std::size_t PagedRows::CachedRowCount() const
{
    std::size_t rows = 0;
    for (const auto& [index, block] : blocks_) {
        rows += block.Rows.size();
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

std::pair<std::size_t, std::size_t> PagedRows::WantedBlocks() const
{
    if (!hasShown_ || count_ == 0) {
        return { 1, 0 };
    }
    std::size_t last = std::min(shownLast_, count_ - 1);
    std::size_t first = std::min(shownFirst_, last);
    return { first / blockSize_, last / blockSize_ };
}

void PagedRows::Request()
{
    if (!worker_.joinable() || failed_) {
        return;
    }
    auto wanted = WantedBlocks();
    std::size_t firstBlock = wanted.first;
    std::size_t lastBlock = wanted.second;
    // Queued blocks that left the view are never fetched.
    {
        std::lock_guard lock(work_->Mutex);
        std::erase_if(work_->Jobs, [&](const Job& job) {
            bool gone
                = job.What == Job::Kind::Fetch && (job.Block < firstBlock || job.Block > lastBlock);
            if (gone) {
                pending_.erase(job.Block);
            }
            return gone;
        });
    }
    for (std::size_t block = firstBlock; block <= lastBlock; ++block) {
        auto cached = blocks_.find(block);
        if ((cached != blocks_.end() && cached->second.Fresh) || pending_.contains(block)) {
            continue;
        }
        pending_.insert(block);
        Enqueue(Job { Job::Kind::Fetch, epoch_, block, block * blockSize_, blockSize_, query_ });
    }
    Evict();
}

void PagedRows::Evict()
{
    auto [firstBlock, lastBlock] = WantedBlocks();
    std::size_t cached = CachedRowCount();
    while (cached > maxCachedRows_ && !blocks_.empty()) {
        // The block farthest from the view goes first; blocks in view always stay.
        auto front = blocks_.begin();
        auto back = std::prev(blocks_.end());
        std::size_t frontDistance = front->first < firstBlock ? firstBlock - front->first : 0;
        std::size_t backDistance = back->first > lastBlock ? back->first - lastBlock : 0;
        auto victim = frontDistance >= backDistance ? front : back;
        if (std::max(frontDistance, backDistance) == 0) {
            break;
        }
        cached -= victim->second.Rows.size();
        blocks_.erase(victim);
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
        std::erase_if(
            work_->Jobs, [&](const Job& job) { return recount || job.What == Job::Kind::Fetch; });
    }
    pending_.clear();
    failed_ = false;
    for (auto& [index, block] : blocks_) {
        block.Fresh = false;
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
    bool counting = job.What == Job::Kind::Count;
    if (job.Epoch != (counting ? countEpoch_ : epoch_)) {
        // Rows asked for under an earlier order, or a count under an earlier filter or before
        // a refresh: dropped.
        return;
    }
    if (job.What == Job::Kind::Fetch) {
        pending_.erase(job.Block);
    } else {
        counting_ = false;
    }
    if (result.Error) {
        if (failed_) {
            return;
        }
        failed_ = true;
        pending_.clear();
        counting_ = false;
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
    if (job.What == Job::Kind::Count) {
        count_ = result.Count;
        counted_ = true;
        std::erase_if(
            blocks_, [&](const auto& entry) { return entry.first * blockSize_ >= count_; });
        if (std::exchange(refreshing_, false) && Refreshed) {
            Refreshed();
        }
        Request();
        Notify();
        return;
    }
    std::size_t end = job.First + result.Rows.size();
    if (!counted_) {
        // Until counted, the rows fetched are the rows known; a short block ends the rows.
        count_ = result.Rows.size() < job.Rows ? end : std::max(count_, end);
    } else if (job.First >= count_) {
        return;
    }
    auto& rows = blocks_[job.Block] = Block { std::move(result.Rows), true };
    if (!counted_ && !counting_) {
        // The first rows are painted meanwhile: counting a long table reads all of an index,
        // which would slow that paint, and the count is needed only to scroll far.
        counting_ = true;
        Enqueue(Job { Job::Kind::Count, countEpoch_, 0, 0, 0, query_, false,
            std::chrono::steady_clock::now() + CountDelay });
    }
    if (selectedKey_) {
        for (const auto& row : rows.Rows) {
            if (row.Key == *selectedKey_ && !row.Record.SameObject(announcedSelection_)) {
                announcedSelection_ = row.Record;
                if (SelectedRecordFetched) {
                    SelectedRecordFetched(row.Record);
                }
                break;
            }
        }
    }
    Evict();
    Notify();
}

} // namespace grid
