// Event<Args>: a multicast event whose handler list is immutable and replaced with a
// compare-and-swap, so handlers can be added and removed from any thread without loss.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/EventSubscription.h"

namespace tk {

class Object;

/// Identifies one added handler, for removal.
using EventToken = std::uint64_t;

/// The shared empty event arguments.
struct EventArgs {
    static const EventArgs Empty;
};

namespace detail {
EventToken NextEventToken();
}

/// A multicast event whose handlers may be added and removed from any thread.
template <class Args = EventArgs> class Event {
public:
    /// Handlers take the usual toolkit form: the sender and the event arguments.
    using Handler = std::function<void(Object& sender, const Args& args)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; safe from any thread. Returns the token that removes it.
    EventToken Add(Handler handler)
    {
        EventToken token = detail::NextEventToken();
        auto current = handlers_.load();
        while (true) {
            auto next = std::make_shared<List>(current ? *current : List {});
            next->push_back({ token, handler });
            if (handlers_.compare_exchange_weak(
                    current, std::shared_ptr<const List>(std::move(next)))) {
                return token;
            }
        }
    }

    /// Adds a handler that stays until the returned subscription is dropped or reset. Dropping
    /// it after the event is gone does nothing; dropping it while another thread destroys the
    /// event is not safe.
    [[nodiscard]] EventSubscription Subscribe(Handler handler)
    {
        EventToken token = Add(std::move(handler));
        std::weak_ptr<Event* const> event = Lifetime();
        return EventSubscription([event, token] {
            if (auto alive = event.lock()) {
                (*alive)->Remove(token);
            }
        });
    }

    /// Removes the handler added under `token`; unknown tokens are ignored. Safe from any thread.
    void Remove(EventToken token)
    {
        auto current = handlers_.load();
        while (current) {
            auto next = std::make_shared<List>();
            next->reserve(current->size());
            for (const auto& entry : *current) {
                if (entry.Token != token) {
                    next->push_back(entry);
                }
            }
            if (next->size() == current->size()) {
                return;
            }
            std::shared_ptr<const List> replacement = next->empty() ? nullptr : std::move(next);
            if (handlers_.compare_exchange_weak(current, replacement)) {
                return;
            }
        }
    }

    /// Calls every handler present when the raise starts, in the order they were added.
    void Raise(Object& sender, const Args& args) const
    {
        auto current = handlers_.load();
        if (!current) {
            return;
        }
        for (const auto& entry : *current) {
            entry.Call(sender, args);
        }
    }

    bool HasHandlers() const { return handlers_.load() != nullptr; }
    std::size_t HandlerCount() const
    {
        auto current = handlers_.load();
        return current ? current->size() : 0;
    }

private:
    /// Made on the first Subscribe and released with the event, so subscriptions can tell
    /// whether the event still exists.
    std::shared_ptr<Event* const> Lifetime()
    {
        auto current = lifetime_.load();
        if (current) {
            return current;
        }
        auto made = std::make_shared<Event* const>(this);
        return lifetime_.compare_exchange_strong(current, made) ? made : current;
    }

    struct Entry {
        EventToken Token;
        Handler Call;
    };
    using List = std::vector<Entry>;

    std::atomic<std::shared_ptr<const List>> handlers_;
    std::atomic<std::shared_ptr<Event* const>> lifetime_;
};

} // namespace tk
