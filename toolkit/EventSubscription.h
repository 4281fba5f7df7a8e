// EventSubscription: an owned subscription to an Event, which removes its handler when the
// subscription is dropped, so a handler never outlives the object that set it up.
#pragma once

#include <functional>

namespace tk {

/// An owned subscription to an Event, which removes its handler when the subscription is dropped,
/// so a handler never outlives the object that set it up.
class EventSubscription {
public:
    EventSubscription() = default;
    /// Takes the step that removes the handler; it runs once, when the subscription ends.
    explicit EventSubscription(std::function<void()> unsubscribe);
    EventSubscription(EventSubscription&& other) noexcept;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription();

    /// Removes the handler now; later calls do nothing.
    void Reset();
    /// Whether the handler is still subscribed through this object.
    explicit operator bool() const { return static_cast<bool>(unsubscribe_); }

private:
    std::function<void()> unsubscribe_;
};

} // namespace tk
