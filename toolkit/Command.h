// Command: an executable action with a can-execute test (buttons, pull-to-refresh).
#pragma once

#include <functional>

#include "toolkit/Event.h"
#include "toolkit/Object.h"
#include "toolkit/Value.h"

namespace tk {

/// An executable action with a can-execute test (buttons, pull-to-refresh).
class Command : public Object {
    TK_OBJECT(Command, Object)
public:
    using ExecuteAction = std::function<void(const Value& parameter)>;
    using CanExecuteTest = std::function<bool(const Value& parameter)>;

    explicit Command(ExecuteAction execute, CanExecuteTest canExecute = {});

    /// True when no test was given.
    bool CanExecute(const Value& parameter = {}) const;
    void Execute(const Value& parameter = {});
    /// Tells listeners (buttons, lists) to ask CanExecute again.
    void ChangeCanExecute();
    Event<EventArgs> CanExecuteChanged;

private:
    ExecuteAction execute_;
    CanExecuteTest canExecute_;
};

} // namespace tk
