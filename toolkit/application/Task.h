// Task: the return type of a fire-and-forget coroutine, the toolkit's asynchronous operation.
// The body runs at once, up to its first suspension (e.g. co_await Delay(...)); later parts run
// when the awaited thing resumes it, on the UI thread for the toolkit's awaitables.
//
// Exceptions: nothing escapes to the caller. An exception leaving the body (before or after a
// suspension) is passed to UnhandledException::Report and marks the task faulted.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>

namespace tk {

/// The return type of a fire-and-forget coroutine, the toolkit's asynchronous operation.
class Task {
public:
    struct State {
        bool Completed = false;
        std::exception_ptr Error;
    };

    struct promise_type {
        std::shared_ptr<State> Shared = std::make_shared<State>();

        Task get_return_object() const { return Task(Shared); }
        std::suspend_never initial_suspend() const noexcept { return {}; }
        // The frame frees itself when the body ends; nobody waits for it.
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept { Shared->Completed = true; }
        void unhandled_exception() const noexcept;
    };

    /// True once the body has ended, normally or by an exception.
    bool IsCompleted() const { return state_->Completed; }
    /// True when the body ended by an exception (which was reported).
    bool IsFaulted() const { return state_->Error != nullptr; }
    /// The exception that ended the body, or null.
    std::exception_ptr Error() const { return state_->Error; }

private:
    explicit Task(std::shared_ptr<State> state)
        : state_(std::move(state))
    {
    }

    std::shared_ptr<const State> state_;
};

} // namespace tk
