/*
 * Marks a coroutine whose body threw as completed with that error, then reports the error.
 */
#include "toolkit/application/Task.h"

#include "toolkit/application/UnhandledException.h"

namespace tk {

void Task::promise_type::unhandled_exception() const noexcept
{
    Shared->Completed = true;
    Shared->Error = std::current_exception();
    UnhandledException::Report(Shared->Error);
}

} // namespace tk
