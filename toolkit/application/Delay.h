// Delay: co_await Delay(duration) suspends a Task for `duration` without blocking the UI
// thread and resumes it on the UI thread, through a one-shot platform timer.
#pragma once

#include <chrono>
#include <coroutine>

namespace tk {

/// An awaitable pause: co_await Delay(duration) suspends a Task without blocking the UI thread.
class Delay {
public:
    /// A duration of zero or less completes at once, without suspending.
    explicit Delay(std::chrono::milliseconds duration)
        : duration_(duration)
    {
    }

    bool await_ready() const noexcept { return duration_.count() <= 0; }
    /// Arms the timer. Throws InvalidOperationError (into the coroutine) when no platform is
    /// installed. If the platform discards the timer without firing it (it shuts down), the
    /// suspended coroutine is destroyed, so its locals are released and nothing leaks.
    void await_suspend(std::coroutine_handle<> coroutine) const;
    void await_resume() const noexcept { }

private:
    std::chrono::milliseconds duration_;
};

} // namespace tk
