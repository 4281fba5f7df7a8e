/*
 * Routes uncaught exceptions to one process-wide handler kept in a mutex-guarded function-local
 * static. Without a handler, it prints to standard error and remembers the last error. Guard wraps
 * an action so that what it throws goes through Report, and Describe turns an exception pointer
 * into text by rethrowing it.
 */
#include "toolkit/application/UnhandledException.h"

#include <cstdio>
#include <mutex>

namespace tk {

namespace {

struct State {
    std::mutex Mutex;
    UnhandledException::Handler Installed;
    std::exception_ptr Last;
};

State& Shared()
{
    static State state;
    return state;
}

void PrintError(const char* prefix, const std::string& message) noexcept
{
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}

} // namespace

void UnhandledException::Report(std::exception_ptr error) noexcept
{
    try {
        Handler handler;
        {
            std::lock_guard lock(Shared().Mutex);
            // The handler is copied under the lock and called outside it, so a handler may call
            // SetHandler or Report without deadlocking.
            handler = Shared().Installed;
        }
        if (handler) {
            handler(error);
            return;
        }
        PrintError("Unhandled exception: ", Describe(error));
        std::lock_guard lock(Shared().Mutex);
        Shared().Last = error;
    } catch (...) {
        // Whatever the handler, the printing or the locking throws ends here, so Report itself
        // never lets an exception out.
        PrintError("Unhandled exception in the unhandled-exception handler: ",
            Describe(std::current_exception()));
    }
}

UnhandledException::Handler UnhandledException::SetHandler(Handler handler)
{
    std::lock_guard lock(Shared().Mutex);
    auto previous = std::move(Shared().Installed);
    Shared().Installed = std::move(handler);
    return previous;
}

std::exception_ptr UnhandledException::LastError()
{
    std::lock_guard lock(Shared().Mutex);
    return Shared().Last;
}

bool UnhandledException::Guard(const std::function<void()>& action) noexcept
{
    try {
        action();
        return true;
    } catch (...) {
        Report(std::current_exception());
        return false;
    }
}

std::string UnhandledException::Describe(std::exception_ptr error)
{
    if (!error) {
        return "no error";
    }
    try {
        // Rethrowing is the only way to see the stored exception's type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

} // namespace tk
