// WaitCancellation: a person's request to stop the blocking work the UI thread waits for
// (IPlatform::WaitFor). The platform's busy sign makes the request; work that can end early (a
// network exchange) polls it from its own thread and ends as cancelled.
#pragma once

#include <atomic>

namespace tk {

/// A person's request to stop the blocking work the UI thread waits for.
class WaitCancellation {
public:
    /// Asks the wait under way to end early; the request holds until Reset.
    static void Request() { State().store(true, std::memory_order_relaxed); }
    static bool Requested() { return State().load(std::memory_order_relaxed); }
    /// Forgets a request: the platform calls it when an outermost wait begins and ends.
    static void Reset() { State().store(false, std::memory_order_relaxed); }
    /// The flag itself, for code that polls it without calling into the toolkit (a module).
    static const std::atomic<bool>& Flag() { return State(); }

private:
    static std::atomic<bool>& State();
};

} // namespace tk
