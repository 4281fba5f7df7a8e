/*
 * Implements a screen-less platform whose behaviour is deterministic and open to inspection. Text
 * size comes from counting code points per line, and image size from preset sizes or a PNG header.
 * Posted steps and timers wait in mutex-guarded containers until the test pumps them with
 * RunPending or AdvanceBy. Alerts, focus, the presented page and layout requests are only
 * recorded, and WaitFor runs work on a thread while the caller polls an observer.
 */
#include "toolkit/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <thread>

#include "toolkit/Errors.h"
#include "toolkit/ImageSource.h"
#include "toolkit/View.h"
#include "toolkit/application/Page.h"
#include "toolkit/application/Toolkit.h"
#include "toolkit/application/UnhandledException.h"

namespace tk {

// [SECTION] Text and images

namespace {

std::size_t CodePoints(std::string_view text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each code point counts
    // once; a two-byte character counts as 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct TextBlock {
    std::size_t Lines = 0;
    std::size_t WidestLine = 0;

    void AddLine(std::size_t length)
    {
        ++Lines;
        WidestLine = std::max(WidestLine, length);
    }
};

/// Breaks a paragraph at spaces into lines of at most `maxChars` characters.
void WrapWords(std::string_view paragraph, std::size_t maxChars, TextBlock& block)
{
    // current is the length of the line being built; started tells whether that line holds a word
    // yet, so the first word takes no leading space.
    std::size_t current = 0;
    bool started = false;
    std::size_t linesBefore = block.Lines;
    std::size_t position = 0;
    while (position < paragraph.size()) {
        std::size_t end = paragraph.find(' ', position);
        if (end == std::string_view::npos) {
            end = paragraph.size();
        }
        std::size_t word = CodePoints(paragraph.substr(position, end - position));
        position = end + 1;
        // Leading or repeated spaces give empty words, which are skipped and add no width.
        if (word == 0) {
            continue;
        }
        // A word joins the line when it fits with one separating space: with maxChars 10, words of
        // 4 and 4 make a line of 9.
        if (started && current + 1 + word <= maxChars) {
            current += 1 + word;
            continue;
        }
        if (started) {
            block.AddLine(current);
        }
        // A word longer than a line fills whole lines first, and its remainder starts a new line:
        // 23 characters at 10 per line give 10, 10 and a line of 3.
        for (; word > maxChars; word -= maxChars) {
            block.AddLine(maxChars);
        }
        current = word;
        started = true;
    }
    if (started) {
        block.AddLine(current);
    }
    // A paragraph of spaces only still takes one empty line, so it keeps its height.
    if (block.Lines == linesBefore) {
        block.AddLine(0);
    }
}

void AddParagraph(
    std::string_view paragraph, std::size_t maxChars, LineBreakMode mode, TextBlock& block)
{
    std::size_t length = CodePoints(paragraph);
    if (length <= maxChars
        || (mode != LineBreakMode::WordWrap && mode != LineBreakMode::CharacterWrap)) {
        block.AddLine(length);
    } else if (mode == LineBreakMode::CharacterWrap) {
        // Character wrap cuts full lines off the front: 25 characters at 10 per line give 10, 10
        // and 5.
        for (; length > maxChars; length -= maxChars) {
            block.AddLine(maxChars);
        }
        block.AddLine(length);
    } else {
        WrapWords(paragraph, maxChars, block);
    }
}

std::uint32_t ReadBigEndian(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    // Assembles four bytes most significant first, the byte order of PNG header fields.
    return (std::uint32_t { bytes[offset] } << 24) | (std::uint32_t { bytes[offset + 1] } << 16)
        | (std::uint32_t { bytes[offset + 2] } << 8) | std::uint32_t { bytes[offset + 3] };
}

std::optional<Size> PngDimensions(const std::vector<unsigned char>& bytes)
{
    static constexpr unsigned char Signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    static constexpr unsigned char Header[] = { 'I', 'H', 'D', 'R' };
    // Signature (8), chunk length (4), chunk type (4), width (4), height (4).
    if (bytes.size() < 24 || !std::equal(std::begin(Signature), std::end(Signature), bytes.begin())
        || !std::equal(std::begin(Header), std::end(Header), bytes.begin() + 12)) {
        return std::nullopt;
    }
    // Width and height are the first two IHDR fields, at offsets 16 and 20.
    return Size { static_cast<double>(ReadBigEndian(bytes, 16)),
        static_cast<double>(ReadBigEndian(bytes, 20)) };
}

} // namespace

Size HeadlessPlatform::MeasureText(
    std::string_view text, const Font& font, double widthConstraint, LineBreakMode mode)
{
    ++textMeasureCount_;
    // Returns before the character width is ever used as a divisor.
    if (text.empty() || font.Size <= 0) {
        return {};
    }
    double characterWidth = CharacterWidthFactor * font.Size;
    // With no finite constraint, the limit is the largest size_t, so only newlines break lines.
    std::size_t maxChars = static_cast<std::size_t>(-1);
    if (std::isfinite(widthConstraint)) {
        // The epsilon keeps a constraint that is an exact multiple from losing a character to
        // rounding.
        double fitting = std::floor(std::max(0.0, widthConstraint) / characterWidth + 1e-9);
        // At least one character fits per line even at zero width, which keeps the wrap loops
        // moving: width 5 at font 10 (character width 6) gives 1.
        maxChars = std::max<std::size_t>(1, static_cast<std::size_t>(fitting));
    }
    TextBlock block;
    std::size_t position = 0;
    while (true) {
        std::size_t end = text.find('\n', position);
        // A trailing newline leaves an empty last paragraph, which adds one line of height.
        AddParagraph(text.substr(position, end == std::string_view::npos ? end : end - position),
            maxChars, mode, block);
        if (end == std::string_view::npos) {
            break;
        }
        position = end + 1;
    }
    double width = static_cast<double>(block.WidestLine) * characterWidth;
    // A mode that never wraps can exceed the constraint, so the width is cut here; two lines at
    // font 16 are 2 x 1.25 x 16 = 40 high.
    return { std::min(width, std::max(0.0, widthConstraint)),
        static_cast<double>(block.Lines) * LineHeightFactor * font.Size };
}

std::optional<Size> HeadlessPlatform::MeasureImage(const ImageSource& source)
{
    if (auto it = imageSizes_.find(source.Describe()); it != imageSizes_.end()) {
        return it->second;
    }
    try {
        return PngDimensions(source.LoadBytes());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void HeadlessPlatform::SetImageSize(const std::string& description, Size size)
{
    imageSizes_[description] = size;
}

// [SECTION] Dispatcher and virtual clock

HeadlessPlatform::~HeadlessPlatform()
{
    // Dropping a tick may destroy a suspended coroutine whose locals reach back into the
    // toolkit; do it outside the lock.
    std::vector<Timer> timers;
    std::deque<std::function<void()>> queue;
    {
        std::lock_guard lock(mutex_);
        timers.swap(timers_);
        // The taken timers and steps are destroyed with these locals after the lock is released.
        queue.swap(queue_);
    }
}

std::shared_ptr<HeadlessPlatform> HeadlessPlatform::Install()
{
    auto platform = std::make_shared<HeadlessPlatform>();
    Toolkit::Init(platform);
    return platform;
}

void HeadlessPlatform::BeginInvokeOnMainThread(std::function<void()> step)
{
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(step));
}

std::size_t HeadlessPlatform::RunPending()
{
    std::deque<std::function<void()>> steps;
    {
        std::lock_guard lock(mutex_);
        // Swapping the queue out under the lock lets running steps post without deadlock; their
        // new steps wait for the next call.
        steps.swap(queue_);
    }
    for (auto& step : steps) {
        UnhandledException::Guard(step);
    }
    return steps.size();
}

std::size_t HeadlessPlatform::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void HeadlessPlatform::StartTimer(std::chrono::milliseconds interval, std::function<bool()> tick)
{
    // A 0 ms interval re-armed at its own due time would never pass the target, so AdvanceBy could
    // not end.
    interval = std::max(interval, std::chrono::milliseconds(1));
    std::lock_guard lock(mutex_);
    // The sequence number orders timers due at the same moment by the order they were armed.
    timers_.push_back({ now_ + interval, interval, nextTimerSequence_++, std::move(tick) });
}

void HeadlessPlatform::AdvanceBy(std::chrono::milliseconds duration)
{
    if (duration.count() < 0) {
        throw ArgumentError("The virtual clock cannot go back.");
    }
    std::unique_lock lock(mutex_);
    auto target = now_ + duration;
    while (true) {
        // The earliest timer is picked anew each round, so timers armed or re-armed by a tick fire
        // in the same advance if due.
        auto next
            = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
                  return a.Due != b.Due ? a.Due < b.Due : a.Sequence < b.Sequence;
              });
        if (next == timers_.end() || next->Due > target) {
            break;
        }
        Timer timer = std::move(*next);
        timers_.erase(next);
        // The clock stands at the due time while the tick runs, so Now() inside a tick reads that
        // time.
        now_ = timer.Due;
        // The lock is released for the tick because starting timers or posting steps takes the
        // same mutex.
        lock.unlock();
        bool again = false;
        UnhandledException::Guard([&] { again = timer.Tick(); });
        lock.lock();
        if (again) {
            // Re-arming counts from the due time: a 100 ms timer advanced by 250 fires at 100 and
            // 200 and is next due at 300.
            timer.Due += timer.Interval;
            timer.Sequence = nextTimerSequence_++;
            timers_.push_back(std::move(timer));
        } else {
            // Release what the tick holds (a suspended coroutine, say) without the lock held.
            lock.unlock();
            timer.Tick = nullptr;
            lock.lock();
        }
    }
    // After the last due timer, the clock lands exactly on the target.
    now_ = target;
}

std::chrono::milliseconds HeadlessPlatform::Now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t HeadlessPlatform::ActiveTimerCount() const
{
    std::lock_guard lock(mutex_);
    return timers_.size();
}

// [SECTION] Waits

void HeadlessPlatform::WaitFor(const std::function<void()>& work)
{
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr error;
    ++waitCount_;
    ++waitDepth_;
    // The worker captures locals by reference; the join below keeps them alive until it ends.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // The exception is carried to the calling thread and rethrown there after the join.
            error = std::current_exception();
        }
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    // wait_for returns false on each timeout while the work is unfinished; the observer then runs
    // outside the lock so the worker can finish meanwhile.
    while (!doneSignal.wait_for(lock, WaitTick, [&] { return done; })) {
        if (waitObserver_) {
            lock.unlock();
            UnhandledException::Guard(waitObserver_);
            lock.lock();
        }
    }
    lock.unlock();
    worker.join();
    --waitDepth_;
    if (error) {
        std::rethrow_exception(error);
    }
}

// [SECTION] Alerts, focus, main page, layout

Page* HeadlessPlatform::AlertRecord::Page() const
{
    return static_cast<tk::Page*>(PageRef.Get());
}

void HeadlessPlatform::DisplayAlert(
    Page& page, const std::string& title, const std::string& message, const std::string& cancel)
{
    // The alert is only recorded; a test closes it with DismissAlert.
    alerts_.push_back({ ObjectRef(page), title, message, cancel });
}

HeadlessPlatform::AlertRecord HeadlessPlatform::DismissAlert()
{
    if (alerts_.empty()) {
        throw InvalidOperationError("No alert is open.");
    }
    AlertRecord alert = std::move(alerts_.front());
    alerts_.erase(alerts_.begin());
    return alert;
}

bool HeadlessPlatform::RequestFocus(VisualElement& element)
{
    if (!element.IsVisible() || !element.IsEnabled()) {
        return false;
    }
    auto* previous = FocusedElement();
    // The new focus is stored before the notifications, so handlers reacting to them already see
    // the new focused element.
    focused_ = ObjectRef(element);
    // Refocusing the same element does not take its focus away first.
    if (previous != nullptr && previous != &element) {
        previous->SetFocusedByPlatform(false);
    }
    element.SetFocusedByPlatform(true);
    return true;
}

VisualElement* HeadlessPlatform::FocusedElement() const
{
    return static_cast<VisualElement*>(focused_.Get());
}

bool HeadlessPlatform::PressKey(const KeyEventArgs& key)
{
    auto* view = dynamic_cast<View*>(FocusedElement());
    return view != nullptr && view->SendKey(key);
}

void HeadlessPlatform::PresentMainPage(const std::shared_ptr<Page>& page)
{
    presentedPage_ = page;
    ++presentCount_;
    // Presenting a page marks a layout as due; presenting null clears the mark.
    layoutPending_ = page != nullptr;
}

void HeadlessPlatform::RequestLayout(VisualElement&)
{
    ++layoutRequestCount_;
    // The element itself is ignored: any request marks the presented page for a full LayoutPass.
    layoutPending_ = true;
}

void HeadlessPlatform::LayoutPass(Size window)
{
    if (!presentedPage_) {
        throw InvalidOperationError("No page is presented.");
    }
    // Keep the page alive even if a handler replaces the main page during the pass.
    auto page = presentedPage_;
    // The flag is cleared before measuring, so a layout requested during the pass shows as pending
    // afterwards.
    layoutPending_ = false;
    page->Measure(window.Width, window.Height);
    page->Layout({ 0, 0, window.Width, window.Height });
}

} // namespace tk
