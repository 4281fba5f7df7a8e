// Event<Args>: a multicast event whose handler list is immutable and replaced with a
// compare-and-swap, so handlers can be added and removed from any thread without loss.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
    struct Entry {
        EventToken Token;
        Handler Call;
    };
    using List = std::vector<Entry>;

    std::atomic<std::shared_ptr<const List>> handlers_;
};

} // namespace tk
