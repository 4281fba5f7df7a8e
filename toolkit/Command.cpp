/*
 * Wraps a required action and an optional test: construction refuses an empty action, CanExecute
 * passes when no test exists, and ChangeCanExecute raises CanExecuteChanged so listeners ask
 * again.
 */
#include "toolkit/Command.h"

namespace tk {

Command::Command(ExecuteAction execute, CanExecuteTest canExecute)
    : execute_(std::move(execute))
    , canExecute_(std::move(canExecute))
{
    if (!execute_) {
        throw ArgumentError("A command needs an action to execute.");
    }
}

bool Command::CanExecute(const Value& parameter) const
{
    return !canExecute_ || canExecute_(parameter);
}

void Command::Execute(const Value& parameter)
{
    execute_(parameter);
}

void Command::ChangeCanExecute()
{
    CanExecuteChanged.Raise(*this, EventArgs::Empty);
}

} // namespace tk
