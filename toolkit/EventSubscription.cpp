/*
 * Owns one subscription's removal step and runs it at most once; moving hands the step over, and
 * Reset, move-assignment or destruction runs it.
 */
#include "toolkit/EventSubscription.h"

#include <utility>

namespace tk {

EventSubscription::EventSubscription(std::function<void()> unsubscribe)
    : unsubscribe_(std::move(unsubscribe))
{
}

EventSubscription::EventSubscription(EventSubscription&& other) noexcept
    : unsubscribe_(std::exchange(other.unsubscribe_, nullptr))
{
}

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
    }
    return *this;
}

EventSubscription::~EventSubscription()
{
    Reset();
}

void EventSubscription::Reset()
{
    // Clearing the step before calling it means a second Reset, even one made from inside the
    // step, finds nothing to run.
    if (auto unsubscribe = std::exchange(unsubscribe_, nullptr)) {
        unsubscribe();
    }
}

} // namespace tk
