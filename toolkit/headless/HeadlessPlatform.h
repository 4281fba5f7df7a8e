// HeadlessPlatform: a platform without a screen, for tests and for running pages off-screen.
// Everything is deterministic: text is measured by a fixed rule, images by their PNG header,
// alerts, focus, the presented page and layout requests are recorded, dispatcher steps run
// only when pumped and timers follow a virtual clock that only AdvanceBy moves. WaitFor runs its
// work on a worker thread while the waiting thread calls an observer, as a real platform paints.
//
// Text rule: each character (UTF-8 code point) is 0.6 x font size wide, each line 1.25 x font
// size high. "\n" always starts a new line. With WordWrap and a width constraint, lines break
// at spaces (a word longer than a line is broken between characters); CharacterWrap breaks
// between characters; the other modes never wrap. The width never exceeds the constraint.
// Empty text measures 0 x 0.
//
// Threads: BeginInvokeOnMainThread and StartTimer may be called from any thread; everything
// else, like the UI thread of a real platform, belongs to the thread that pumps (the test's).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "toolkit/IPlatform.h"
#include "toolkit/KeyEventArgs.h"
#include "toolkit/Object.h"

namespace tk {

/// A platform without a screen, for tests and for running pages off-screen.
class HeadlessPlatform : public IPlatform {
public:
    static constexpr double CharacterWidthFactor = 0.6;
    static constexpr double LineHeightFactor = 1.25;
    /// A phone-sized window, what LayoutPass uses by default.
    static constexpr Size DefaultWindow { 390, 844 };

    /// One DisplayAlert call. The page is held weakly: a recorded alert keeps no page alive.
    struct AlertRecord {
        ObjectRef PageRef;
        std::string Title;
        std::string Message;
        std::string Cancel;

        /// The page the alert was shown over, or null once it is gone.
        tk::Page* Page() const;
    };

    HeadlessPlatform() = default;
    ~HeadlessPlatform() override;

    /// Creates a headless platform and starts the toolkit with it (Toolkit::Init).
    static std::shared_ptr<HeadlessPlatform> Install();

    // [SECTION] IPlatform
    Size MeasureText(std::string_view text, const Font& font, double widthConstraint,
        LineBreakMode mode) override;
    /// A size set with SetImageSize for the source, else the PNG header's dimensions; nothing
    /// when the bytes cannot be read or are not a PNG.
    std::optional<Size> MeasureImage(const ImageSource& source) override;
    void BeginInvokeOnMainThread(std::function<void()> step) override;
    /// Intervals below 1 ms count as 1 ms, so a repeating timer always lets the clock move.
    void StartTimer(std::chrono::milliseconds interval, std::function<bool()> tick) override;
    void DisplayAlert(Page& page, const std::string& title, const std::string& message,
        const std::string& cancel) override;
    /// Focuses visible, enabled elements: the previous focused element loses IsFocused, the
    /// new one gains it. Refuses (false) hidden or disabled ones.
    bool RequestFocus(VisualElement& element) override;
    void PresentMainPage(const std::shared_ptr<Page>& page) override;
    void RequestLayout(VisualElement& element) override;
    TargetIdiom Idiom() const override { return idiom_; }
    /// What SetHeldModifiers set: tests hold Shift around a tap this way.
    KeyModifiers HeldModifiers() const override { return heldModifiers_; }
    void SetHeldModifiers(KeyModifiers modifiers) { heldModifiers_ = modifiers; }
    /// Runs `work` on a worker thread; until it ends, the calling thread calls the wait observer
    /// (when one is set) every WaitTick. Dispatcher steps and timers stay where they are: they
    /// run only when pumped.
    void WaitFor(const std::function<void()>& work) override;

    // [SECTION] Dispatcher
    /// Runs the steps queued before this call, in queue order, on the calling thread; steps
    /// they queue wait for the next call. A step that throws is reported to
    /// UnhandledException and the others still run. Returns the number of steps run.
    std::size_t RunPending();
    std::size_t PendingCount() const;

    // [SECTION] Virtual clock
    /// Moves the clock forward by `duration` (not negative), firing due timers in time order
    /// (ties in the order they were armed) on the calling thread. A tick that returns true is
    /// re-armed one interval after its due time; one that throws is reported and stopped.
    void AdvanceBy(std::chrono::milliseconds duration);
    /// Time since the platform was made.
    std::chrono::milliseconds Now() const;
    std::size_t ActiveTimerCount() const;

    // [SECTION] Alerts
    /// The alerts shown and not yet dismissed, oldest first.
    const std::vector<AlertRecord>& Alerts() const { return alerts_; }
    /// Dismisses the oldest alert and returns it; throws InvalidOperationError when none is open.
    AlertRecord DismissAlert();
    void DismissAllAlerts() { alerts_.clear(); }
    /// Keeps what was said to assistive tools, oldest first.
    void Announce(const std::string& text) override { announcements_.push_back(text); }
    const std::vector<std::string>& Announcements() const { return announcements_; }

    // [SECTION] Focus, main page, layout
    /// The element that has the focus, or null.
    VisualElement* FocusedElement() const;
    /// Presses a key on the focused view, as a keyboard would: its key recognisers get it.
    /// True when one used it; false with no focused view.
    bool PressKey(const KeyEventArgs& key);
    const std::shared_ptr<Page>& PresentedPage() const { return presentedPage_; }
    /// The number of PresentMainPage calls.
    std::size_t PresentCount() const { return presentCount_; }
    /// The number of layout requests so far.
    std::size_t LayoutRequestCount() const { return layoutRequestCount_; }
    /// The number of MeasureText calls so far, so tests can see which steps measure text.
    std::size_t TextMeasureCount() const { return textMeasureCount_; }
    /// True when a layout was requested after the last LayoutPass.
    bool HasPendingLayout() const { return layoutPending_; }
    /// Measures and lays out the presented page at (0, 0) in a window of `window` size.
    /// Throws InvalidOperationError when no page is presented.
    void LayoutPass(Size window = DefaultWindow);

    // [SECTION] Waits
    static constexpr std::chrono::milliseconds WaitTick { 5 };
    /// Called on the waiting thread every WaitTick while a wait lasts, where a real platform
    /// would paint a frame: a test may look at the pages or try input from it.
    void SetWaitObserver(std::function<void()> observer) { waitObserver_ = std::move(observer); }
    /// How many waits have started.
    std::size_t WaitCount() const { return waitCount_; }
    /// True while a WaitFor is under way.
    bool IsWaiting() const { return waitDepth_ > 0; }

    // [SECTION] Settings
    void SetIdiom(TargetIdiom idiom) { idiom_ = idiom; }
    /// The size MeasureImage answers for sources whose Describe() is `description`
    /// ("file:logo.png", "resource:grid/arrow.png").
    void SetImageSize(const std::string& description, Size size);

private:
    struct Timer {
        std::chrono::milliseconds Due;
        std::chrono::milliseconds Interval;
        std::uint64_t Sequence;
        std::function<bool()> Tick;
    };

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::vector<Timer> timers_;
    std::uint64_t nextTimerSequence_ = 0;
    std::chrono::milliseconds now_ { 0 };

    std::vector<AlertRecord> alerts_;
    std::vector<std::string> announcements_;
    ObjectRef focused_;
    std::shared_ptr<Page> presentedPage_;
    std::size_t presentCount_ = 0;
    std::size_t layoutRequestCount_ = 0;
    std::size_t textMeasureCount_ = 0;
    bool layoutPending_ = false;
    TargetIdiom idiom_ = TargetIdiom::Phone;
    KeyModifiers heldModifiers_ = KeyModifiers::None;
    std::map<std::string, Size, std::less<>> imageSizes_;
    std::function<void()> waitObserver_;
    std::size_t waitCount_ = 0;
    std::size_t waitDepth_ = 0;
};

} // namespace tk
