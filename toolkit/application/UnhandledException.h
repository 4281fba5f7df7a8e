// The toolkit-wide sink for exceptions that nothing caught: those escaping a Task, a
// dispatcher step, a timer tick or an event handler run by the platform's event loop.
//
// The seam: a platform catches every exception at the edge of its event loop (input events,
// dispatcher steps, timer ticks) and passes it to Report instead of letting it end the
// program; the same is done by Task for its body. The host installs a handler that shows the
// error to the user, e.g. as an alert on the main page.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tk {

/// The toolkit-wide sink for exceptions that nothing caught.
class UnhandledException {
public:
    using Handler = std::function<void(std::exception_ptr error)>;

    /// Passes `error` to the installed handler. Never throws: a handler that throws is
    /// itself reported on the standard error stream. Safe from any thread.
    static void Report(std::exception_ptr error) noexcept;
    /// Installs `handler` (null: the default) and returns the previous one. The default
    /// prints the error once to the standard error stream and keeps it as the last error.
    static Handler SetHandler(Handler handler);
    /// The last error the default handler received, or null.
    static std::exception_ptr LastError();

    /// Runs `action`, reporting what it throws; false when it threw. What platforms wrap
    /// around each step of their event loop.
    static bool Guard(const std::function<void()>& action) noexcept;

    /// The message of an error: what() of a standard exception, a fixed text otherwise.
    static std::string Describe(std::exception_ptr error);
};

} // namespace tk
